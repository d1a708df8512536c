#pragma once

#include <QString>
#include <typeinfo>

// The class name of a type as the program shows and registers it: the bare name, without
// namespaces.
QString ClassNameOf(const std::type_info& AType);

// Base of every object that is registered by class name or reported as the sender of an error.
class TObject {
 public:
  virtual ~TObject() = default;
  // The name of the object's run-time class, not of the static type it is reached through.
  QString ClassName() const { return ClassNameOf(typeid(*this)); }
};
