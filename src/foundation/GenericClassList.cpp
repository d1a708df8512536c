/*
 * Stores an owned object under its run-time class name, raising on a null object and on a second
 * object whose class name is already taken.
 */
#include "foundation/GenericClassList.h"

void TGenericClassList::Add(std::unique_ptr<TObject> AGenricInstance) {
  if (!AGenricInstance) throw EArgumentNilException(QStringLiteral("Cannot add a nil instance"));
  const QString key = AGenricInstance->ClassName();
  if (FList.contains(key))
    throw EGenericAlreadyRegistered(QStringLiteral("Genric Item already registered"));
  FList.emplace(key, std::move(AGenricInstance));
}
