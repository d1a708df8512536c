#include "ProcessObjects.h"

#include <array>
#include <memory>

#include "foundation/Log.h"
#include "foundation/LogSink.h"
#include "foundation/Services.h"
#include "model/Preference.h"

namespace {

struct TUnit {
  void (*Create)();
  void (*Free)();
};

// The file log stays closed: packets carry readings, which are health data.
void LogCreate() {
  SetLog(std::make_shared<TLogFile>());
}
void LogFree() {
  SetLog(nullptr);
}

// The services that live in the service registry. The device facade joins them when it exists.
void SvcCreate() {
  ServiceClassList().Add(std::make_unique<TPreferencePDF>());
  ServiceClassList().Add(std::make_unique<TPreferenceChart>());
}
void SvcFree() {
  ServiceClassList().Remove<TPreferenceChart>();
  ServiceClassList().Remove<TPreferencePDF>();
}

// The logger comes first, since everything after it may log; the router and both registries come
// before every object that subscribes or registers.
constexpr std::array Units{
    TUnit{LogCreate, LogFree},
    TUnit{ServicesCreate, ServicesDestroy},
    TUnit{SvcCreate, SvcFree},
};

}  // namespace

TProcessObjects::TProcessObjects() {
  try {
    for (; FCreated < Units.size(); ++FCreated) Units[FCreated].Create();
  } catch (...) {
    FreeCreated();
    throw;
  }
}

TProcessObjects::~TProcessObjects() {
  FreeCreated();
}

void TProcessObjects::FreeCreated() {
  while (FCreated > 0) Units[--FCreated].Free();
}
