/*
 * Keeps the process-wide router and the two class registries in one function-local static.
 * ServicesCreate creates them on demand and ServicesDestroy frees them. The accessors hand out
 * references and raise Exception while an object does not exist, whether before creation or after
 * destruction.
 */
#include "foundation/Services.h"

#include <memory>

namespace {

struct TServices {
  std::unique_ptr<TRouter> Router;
  std::unique_ptr<TGenericClassList> GenericClassList;
  std::unique_ptr<TGenericClassList> ServiceClassList;
};

TServices& Globals() {
  static TServices services;
  return services;
}

template <typename T>
T& Existing(const std::unique_ptr<T>& AObject, const char* AName) {
  // The message names the accessor, as in "Router is used before it was created".
  if (!AObject)
    throw Exception(QStringLiteral("%1 is used before it was created").arg(QLatin1String(AName)));
  return *AObject;
}

}  // namespace

void ServicesCreate() {
  TServices& g = Globals();
  // Each object is made only when absent, so a repeated call keeps the existing ones, and a call
  // after ServicesDestroy makes fresh ones.
  if (!g.Router) g.Router = std::make_unique<TRouter>();
  if (!g.GenericClassList) g.GenericClassList = std::make_unique<TGenericClassList>();
  if (!g.ServiceClassList) g.ServiceClassList = std::make_unique<TGenericClassList>();
}

void ServicesDestroy() {
  TServices& g = Globals();
  g.Router.reset();
  g.GenericClassList.reset();
  g.ServiceClassList.reset();
}

TRouter& Router() {
  return Existing(Globals().Router, "Router");
}

TGenericClassList& GenericClassList() {
  return Existing(Globals().GenericClassList, "GenericClassList");
}

TGenericClassList& ServiceClassList() {
  return Existing(Globals().ServiceClassList, "ServiceClassList");
}
