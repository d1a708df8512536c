#pragma once

#include <QString>
#include <map>
#include <memory>

#include "foundation/Exceptions.h"
#include "foundation/Object.h"

TK_DECLARE_EXCEPTION(EGenericAlreadyRegistered, Exception);
TK_DECLARE_EXCEPTION(EGenricItemNotRegistered, Exception);

// Holds the one object of each registered class, keyed by the class name, and owns it.
class TGenericClassList {
 public:
  TGenericClassList() = default;
  TGenericClassList(const TGenericClassList&) = delete;
  TGenericClassList& operator=(const TGenericClassList&) = delete;

  // Registers the object under the name of its run-time class and takes it over.
  void Add(std::unique_ptr<TObject> AGenricInstance);

  template <typename T>
  T& Get() const {
    const QString key = KeyOf<T>();
    const auto it = FList.find(key);
    if (it == FList.end())
      throw EGenricItemNotRegistered(QStringLiteral("Genric Item %1 not registered").arg(key));
    // The key is the exact run-time class, so the object is a T.
    return static_cast<T&>(*it->second);
  }

  // Frees the object registered for T, if there is one.
  template <typename T>
  void Remove() {
    FList.erase(KeyOf<T>());
  }

  template <typename T>
  static QString KeyOf() {
    return ClassNameOf(typeid(T));
  }

 private:
  std::map<QString, std::unique_ptr<TObject>> FList;
};
