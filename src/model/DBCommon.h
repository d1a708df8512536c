#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/DateTime.h"
#include "foundation/Object.h"

// The change mark that tells a persist what to do with a record.
enum class TdormObjectStatus { osDirty, osClean, osUnknown, osDeleted };

class TDBModel;

// A list that owns its records.
template <typename T>
using TObjectList = std::vector<std::unique_ptr<T>>;

enum class TAttrKind { akInteger, akText };

// One persistent attribute of a record class, reached by the mapping layer through these
// accessors; "db.mapping" ties it to a column.
struct TAttrInfo {
  QString Name;
  TAttrKind Kind = TAttrKind::akText;
  std::function<int(const TDBModel&)> GetInt;
  std::function<void(TDBModel&, int)> SetInt;
  std::function<QString(const TDBModel&)> GetText;
  std::function<void(TDBModel&, const QString&)> SetText;
};

// A has-many relation: the parent's owning list of child records.
struct TRelationInfo {
  QString Name;
  QString ChildClass;
  std::function<void(TDBModel&, std::unique_ptr<TDBModel>)> Add;
  std::function<void(TDBModel&, const std::function<void(TDBModel&)>&)> ForEach;
  std::function<void(TDBModel&)> Clear;
};

// What the mapping layer knows of a record class.
struct TClassInfo {
  QString Name;
  std::function<std::unique_ptr<TDBModel>()> Create;
  std::vector<TAttrInfo> Attributes;
  std::vector<TRelationInfo> Relations;

  const TAttrInfo* Attribute(const QString& AName) const;
  const TRelationInfo* Relation(const QString& AName) const;
};

// Builds attribute descriptions from the record's own fields.
template <typename T>
TAttrInfo IntAttr(const QString& AName, int T::*AField) {
  return TAttrInfo{AName,
                   TAttrKind::akInteger,
                   [AField](const TDBModel& M) { return static_cast<const T&>(M).*AField; },
                   [AField](TDBModel& M, int V) { static_cast<T&>(M).*AField = V; },
                   nullptr,
                   nullptr};
}

template <typename T>
TAttrInfo TextAttr(const QString& AName, QString T::*AField) {
  return TAttrInfo{AName,
                   TAttrKind::akText,
                   nullptr,
                   nullptr,
                   [AField](const TDBModel& M) { return static_cast<const T&>(M).*AField; },
                   [AField](TDBModel& M, const QString& V) { static_cast<T&>(M).*AField = V; }};
}

template <typename TParent, typename TChild>
TRelationInfo HasMany(const QString& AName, const QString& AChildClass,
                      TObjectList<TChild> TParent::*AList) {
  return TRelationInfo{AName, AChildClass,
                       [AList](TDBModel& P, std::unique_ptr<TDBModel> C) {
                         (static_cast<TParent&>(P).*AList)
                             .push_back(std::unique_ptr<TChild>(static_cast<TChild*>(C.release())));
                       },
                       [AList](TDBModel& P, const std::function<void(TDBModel&)>& F) {
                         for (const auto& child : static_cast<TParent&>(P).*AList) F(*child);
                       },
                       [AList](TDBModel& P) { (static_cast<TParent&>(P).*AList).clear(); }};
}

// The base of every mapped record: its key, two declared text columns that nothing uses, and
// its change mark (not stored).
class TDBModel : public TObject {
 public:
  int ID() const { return FId; }
  void SetID(int AValue) { FId = AValue; }
  TdormObjectStatus ObjStatus() const { return FObjStatus; }
  void SetObjStatus(TdormObjectStatus AValue) { FObjStatus = AValue; }

  virtual const TClassInfo& ClassInfo() const = 0;

 protected:
  // The attributes every record has: "ID", "CreatedAt", "Reserved".
  static std::vector<TAttrInfo> BaseAttributes();

 private:
  int FId = 0;
  QString FCreatedAt;
  QString FReserved;
  TdormObjectStatus FObjStatus = TdormObjectStatus::osUnknown;
};

// One item of a device's last-values text: "YYYYMMDDHHNN", then value and event digits.
struct TLastValue {
  QString DateTime;
  int Value = 0;
  int Event = 0;

  static TLastValue Create(const QString& AValues);
};

// The item's minute as a date; false when its date pieces are not a date.
bool TryLastValueDate(const TLastValue& AValue, TDateTime& ADate);
// True when the item's minute is the same moment as ADate; raises EConvertError when the item's
// date pieces are not numbers.
bool LastValueDateEquals(const TLastValue& AValue, TDateTime ADate);
