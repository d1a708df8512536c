/*
 * Gives the bare class name of a type_info: the demangled name, or the raw one when demangling
 * fails, with its namespaces dropped.
 */
#include "foundation/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

QString ClassNameOf(const std::type_info& AType) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(AType.name(), nullptr, nullptr, &status), std::free);
  QString name = QString::fromLatin1(status == 0 && demangled ? demangled.get() : AType.name());
  const int templateStart = name.indexOf(QLatin1Char('<'));
  // Only a "::" before the first '<' counts, so "ns::TList<ns::TItem>" gives "TList<ns::TItem>".
  const int scope = name.lastIndexOf(QLatin1String("::"), templateStart < 0 ? -1 : templateStart);
  return scope < 0 ? name : name.mid(scope + 2);
}
