#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "foundation/DateTime.h"
#include "model/DBRecords.h"
#include "viewmodel/VmCommon.h"

// The payload of the user dialog's requests. The dialog edits a copy and hands it back into this
// record on OK; holding it shared keeps it alive however the asker's own state changes while the
// dialog is open.
using TUserPtr = std::shared_ptr<TUser>;

// The base of the view models that hold one user record: the record's fields as display texts,
// and edited values taken back into it. The limits are whole mg/dL in the record and text in the
// option's glucose unit here.
class TvmUser : public TvmHasOption {
 public:
  // Follows "enPreferencesChanged" like every option view model.
  TvmUser() = default;

  // Called, when set, whenever the held user changes or must be redrawn.
  std::function<void()> OnUserAssigned;

  // The fields of the held record; reading or writing without a held record raises.
  QString FirstName() const;
  void SetFirstName(const QString& AValue);
  QString LastName() const;
  void SetLastName(const QString& AValue);
  QString Email() const;
  void SetEmail(const QString& AValue);
  QString Phonenumber() const;
  void SetPhonenumber(const QString& AValue);
  // 0 female, 1 male.
  int Gender() const;
  void SetGender(int AValue);
  // 0 insulin-dependent, 1 other.
  int DiabetesType() const;
  void SetDiabetesType(int AValue);
  // cm 0, ft 1.
  int HeightUnit() const;
  void SetHiehgtUnit(int AValue);
  // kg 0, lb 1.
  int WeightUnit() const;
  void SetWeightUnit(int AValue);
  QString Height() const;
  void SetHeight(const QString& AValue);
  QString Weight() const;
  void SetWeight(const QString& AValue);
  // The stored date text as a date; an empty or broken text reads as the current time.
  TDateTime BirthDate() const;
  void SetBrithDate(TDateTime AValue);
  TDateTime DiabeticSince() const;
  void SetDiabeticSince(TDateTime AValue);
  // The limits as text in the option's glucose unit. A text that is not a number in the unit
  // raises EConvertError and leaves the record as it was.
  QString Hypo() const;
  void SetHypo(const QString& AValue);
  QString Hyper() const;
  void SetHyper(const QString& AValue);

  bool UserAssgiend() const { return FUser != nullptr; }
  QString FullName() const;
  QString GenderStr() const;
  QString DiabetesTypeStr() const;
  // The localized dates; '' for an empty stored text.
  QString BirthDateStr() const;
  QString DiabeticSinceStr() const;
  QString HeightStr() const;
  QString WeightStr() const;
  // "hypo ~ hyper unit".
  QString TargetGlucose() const;
  // The localized date of the latest device sync; '' when there is none.
  QString LastUpdateStr() const;
  // Gender, birth date, diabetes type and last update in one line.
  QString UserInfoStr() const;

  int DevicesCount() const;
  QString DeviceIDCodes(int AIndex) const;
  QString DeviceProductName(int AIndex) const;
  // The stored serial number, or the one hidden in the device's identifier code.
  QString DeviceSerialNo(int AIndex) const;
  void SetDeviceSerialNo(int AIndex, const QString& AValue);

  // Calls OnUserAssigned when set.
  void OnUserAssignedExcute();

 protected:
  explicit TvmUser(TOwnKeysOnly AOwnKeys) : TvmHasOption(AOwnKeys) {}

  // The held record; raises when none is held.
  TUser& User() const;
  TDevice& Device(int AIndex) const;

  std::unique_ptr<TUser> FUser;

 private:
  static TDateTime StoredDate(const QString& AText);
  QString StoredDateStr(const QString& AText) const;
};
