/*
 * Maps the held user record's fields to and from the view. Plain fields pass straight through
 * User(), dates travel as ISO text in the record and TDateTime here, limits convert between the
 * record's integer and option-unit text, and device accessors index the record's device list. The
 * composed strings are built from the single-field getters, so each raises like them when no
 * record is held.
 */
#include "viewmodel/VmUser.h"

#include <cstdint>

#include "device/DeviceIDGenerator.h"
#include "device/OvoModel.h"
#include "foundation/Format.h"
#include "foundation/TextDate.h"
#include "model/I18n.h"
#include "model/I18nCommon.h"

// Every accessor goes through here, so a missing record raises Exception instead of being
// dereferenced.
TUser& TvmUser::User() const {
  if (!FUser) throw Exception(QStringLiteral("No user is assigned"));
  return *FUser;
}

// The signed index is checked against the size, so -1 or Devices().size() raise
// EArgumentOutOfRangeException. With no record, User() raises before the check.
TDevice& TvmUser::Device(int AIndex) const {
  const auto& devices = User().Devices();
  if (AIndex < 0 || AIndex >= static_cast<int>(devices.size()))
    throw EArgumentOutOfRangeException(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  return *devices[static_cast<std::size_t>(AIndex)];
}

QString TvmUser::FirstName() const {
  return User().FirstName();
}

void TvmUser::SetFirstName(const QString& AValue) {
  User().SetFirstName(AValue);
}

QString TvmUser::LastName() const {
  return User().LastName();
}

void TvmUser::SetLastName(const QString& AValue) {
  User().SetLastName(AValue);
}

QString TvmUser::Email() const {
  return User().Email();
}

void TvmUser::SetEmail(const QString& AValue) {
  User().SetEmail(AValue);
}

QString TvmUser::Phonenumber() const {
  return User().Phonenumber();
}

void TvmUser::SetPhonenumber(const QString& AValue) {
  User().SetPhonenumber(AValue);
}

int TvmUser::Gender() const {
  return User().Gender();
}

void TvmUser::SetGender(int AValue) {
  User().SetGender(AValue);
}

int TvmUser::DiabetesType() const {
  return User().DiabetesType();
}

void TvmUser::SetDiabetesType(int AValue) {
  User().SetDiabetesType(AValue);
}

int TvmUser::HeightUnit() const {
  return User().HeightUnit();
}

void TvmUser::SetHiehgtUnit(int AValue) {
  User().SetHeightUnit(AValue);
}

int TvmUser::WeightUnit() const {
  return User().WeightUnit();
}

void TvmUser::SetWeightUnit(int AValue) {
  User().SetWeightUnit(AValue);
}

QString TvmUser::Height() const {
  return User().Height();
}

void TvmUser::SetHeight(const QString& AValue) {
  User().SetHeight(AValue);
}

QString TvmUser::Weight() const {
  return User().Weight();
}

void TvmUser::SetWeight(const QString& AValue) {
  User().SetWeight(AValue);
}

// Any text TryIsoStrToDateTime rejects, the empty one included, yields the current time.
TDateTime TvmUser::StoredDate(const QString& AText) {
  TDateTime date;
  return TryIsoStrToDateTime(AText, date) ? date : TDateTime::Now();
}

// Emptiness is checked here, so an unset date shows as empty text rather than today's date; a
// non-empty text that fails to parse still shows as the current date.
QString TvmUser::StoredDateStr(const QString& AText) const {
  return AText.isEmpty() ? QString() : i18n().DateStr(StoredDate(AText));
}

TDateTime TvmUser::BirthDate() const {
  return StoredDate(User().Birthdate());
}

void TvmUser::SetBrithDate(TDateTime AValue) {
  User().SetBirthdate(DateTimeToIsoStr(AValue));
}

TDateTime TvmUser::DiabeticSince() const {
  return StoredDate(User().DiabeticSince());
}

void TvmUser::SetDiabeticSince(TDateTime AValue) {
  User().SetDiabeticSince(DateTimeToIsoStr(AValue));
}

QString TvmUser::Hypo() const {
  return LimitStr(User().Hypo());
}

void TvmUser::SetHypo(const QString& AValue) {
  // LimitFromStr runs before SetHypo, so when it raises the setter is never reached and the record
  // keeps its old limit.
  User().SetHypo(LimitFromStr(AValue, User().Hypo()));
}

QString TvmUser::Hyper() const {
  return LimitStr(User().Hyper());
}

void TvmUser::SetHyper(const QString& AValue) {
  User().SetHyper(LimitFromStr(AValue, User().Hyper()));
}

QString TvmUser::FullName() const {
  return Ti18n::FullName(FirstName(), LastName());
}

QString TvmUser::GenderStr() const {
  return i18n().GenderStr(Gender());
}

QString TvmUser::DiabetesTypeStr() const {
  return i18n().DiabetesTypeStr(DiabetesType());
}

QString TvmUser::BirthDateStr() const {
  return StoredDateStr(User().Birthdate());
}

QString TvmUser::DiabeticSinceStr() const {
  return StoredDateStr(User().DiabeticSince());
}

QString TvmUser::HeightStr() const {
  // The unit index is turned into a helper value and then into its display name, which follows the
  // stored height text.
  return Format(QStringLiteral("%s %s"),
                {Height(), THeightUnitHelper::ToString(THeightUnitHelper::Create(HeightUnit()))});
}

QString TvmUser::WeightStr() const {
  return Format(QStringLiteral("%s %s"),
                {Weight(), TWeightUnitHelper::ToString(TWeightUnitHelper::Create(WeightUnit()))});
}

QString TvmUser::TargetGlucose() const {
  // Built from the already converted limit texts, so both numbers and the unit name follow the
  // option's glucose unit.
  return Format(QStringLiteral("%s ~ %s %s"), {Hypo(), Hyper(), GlucoseUnitStr()});
}

QString TvmUser::LastUpdateStr() const {
  TDateTime last;
  // LastSyncDate reports through its return whether any sync date exists; without one the text
  // stays empty.
  return User().LastSyncDate(last) ? i18n().DateStr(last) : QString();
}

QString TvmUser::UserInfoStr() const {
  return Format(
      QStringLiteral("%s | %s | %s | %s - %s"),
      {GenderStr(), BirthDateStr(), DiabetesTypeStr(), i18n().LastUpdateStr(), LastUpdateStr()});
}

int TvmUser::DevicesCount() const {
  return static_cast<int>(User().Devices().size());
}

QString TvmUser::DeviceIDCodes(int AIndex) const {
  return Device(AIndex).DeviceIDCode();
}

QString TvmUser::DeviceProductName(int AIndex) const {
  return ModelCodeToProductName(static_cast<std::uint8_t>(Device(AIndex).Model()));
}

QString TvmUser::DeviceSerialNo(int AIndex) const {
  const TDevice& device = Device(AIndex);
  // A stored serial number wins; an empty one is derived from the identifier code on each read and
  // is not written back.
  return device.SerialNo().isEmpty() ? DeviceIDCodeToSerialNo(device.DeviceIDCode())
                                     : device.SerialNo();
}

void TvmUser::SetDeviceSerialNo(int AIndex, const QString& AValue) {
  Device(AIndex).SetSerialNo(AValue);
}

void TvmUser::OnUserAssignedExcute() {
  // The callback is copied before the call, so the call keeps its target even if the callback
  // reassigns OnUserAssigned.
  if (const auto callback = OnUserAssigned) callback();
}
