/*
 * Implements the record classes the mapping layer loads and saves. Each class builds its
 * description once, in a static: its attributes as accessors bound to its own fields, and for the
 * user its relations. Devices and readings inherit the user key from TUserHasModel, and a user
 * owns lists of both through its two has-many relations. Other members read the records' own
 * texts: a device's comma-separated last values, and the sync and reading dates. The option record
 * stores its password enciphered with a key text that is set on the object and never stored.
 */
#include "model/DBRecords.h"

#include "foundation/TextDate.h"

// The key is copied now and is not read through the owner later, so an owner whose ID is still 0
// leaves UserID at 0 even after the owner gets its key.
void TUserHasModel::SetOwner(TUser* AValue) {
  if (!AValue) return;
  FOwner = AValue;
  FUserID = AValue->ID();
}

// The base attributes come first, then UserID; the device and reading descriptions append their
// own attributes after these.
std::vector<TAttrInfo> TUserHasModel::OwnedAttributes() {
  std::vector<TAttrInfo> attrs = BaseAttributes();
  attrs.push_back(IntAttr(QStringLiteral("UserID"), &TUserHasModel::FUserID));
  return attrs;
}

// The identity is the "ID" entry followed directly by the "IDCode" entry, with no separator; the
// record's own key stays 0.
TDevice::TDevice(const TStringList& ADeviceInfo, int AUserID) {
  SetUserID(AUserID);
  FType = ADeviceInfo.GetInteger(QStringLiteral("Type"));
  FModel = ADeviceInfo.GetInteger(QStringLiteral("Model"));
  FDeviceIDCode =
      ADeviceInfo.GetString(QStringLiteral("ID")) + ADeviceInfo.GetString(QStringLiteral("IDCode"));
}

void TDevice::Assign(const TDevice& ASource) {
  FType = ASource.FType;
  FModel = ASource.FModel;
  FDeviceIDCode = ASource.FDeviceIDCode;
  FSyncDate = ASource.FSyncDate;
}

// Counts the comma-separated items, leaving out the one empty piece after a trailing comma: "a,b"
// and "a,b," both give 2.
int TDevice::LastValueCount() const {
  if (FLastValues.isEmpty()) return 0;
  const int pieces = static_cast<int>(FLastValues.count(QLatin1Char(','))) + 1;
  return FLastValues.endsWith(QLatin1Char(',')) ? pieces - 1 : pieces;
}

// Takes the 0-based AIndex-th comma-separated piece; an index past the end yields an empty piece,
// and Create receives it as it is.
TLastValue TDevice::LastValue(int AIndex) const {
  return TLastValue::Create(FLastValues.section(QLatin1Char(','), AIndex, AIndex));
}

TDateTime TDevice::GetSyncDateTime() const {
  return IsoStrToDateTime(FSyncDate);
}

// The description is built on the first call only. The attribute named "Kind" reads and writes
// FType, the field behind Kind and SetKind.
const TClassInfo& TDevice::Info() {
  static const TClassInfo info = [] {
    TClassInfo i{QStringLiteral("TDevice"),
                 [] { return std::make_unique<TDevice>(); },
                 OwnedAttributes(),
                 {}};
    i.Attributes.push_back(IntAttr(QStringLiteral("Kind"), &TDevice::FType));
    i.Attributes.push_back(IntAttr(QStringLiteral("Model"), &TDevice::FModel));
    i.Attributes.push_back(TextAttr(QStringLiteral("DeviceIDCode"), &TDevice::FDeviceIDCode));
    i.Attributes.push_back(TextAttr(QStringLiteral("LastValues"), &TDevice::FLastValues));
    i.Attributes.push_back(TextAttr(QStringLiteral("SyncDate"), &TDevice::FSyncDate));
    i.Attributes.push_back(TextAttr(QStringLiteral("SerialNo"), &TDevice::FSerialNo));
    return i;
  }();
  return info;
}

// Leaves UserID at 0 and the owner unset; the two constructors below add them.
TGlucose::TGlucose(int ADeviceID, const TStringList& APackets)
    : FDate(APackets.GetString(QStringLiteral("Date"))),
      FValue(APackets.GetInteger(QStringLiteral("Value"))),
      FEvent(APackets.GetInteger(QStringLiteral("Event"))),
      FDeviceID(ADeviceID) {}

TGlucose::TGlucose(TUser* AOwner, int ADeviceID, const TStringList& APackets)
    : TGlucose(ADeviceID, APackets) {
  SetOwner(AOwner);
}

// The device's key becomes DeviceID and its UserID is copied, but the Owner pointer stays nullptr.
TGlucose::TGlucose(const TDevice& ADevice, const TStringList& APackets)
    : TGlucose(ADevice.ID(), APackets) {
  SetUserID(ADevice.UserID());
}

TDateTime TGlucose::GetDateTime() const {
  return IsoStrToDateTime(FDate);
}

const TClassInfo& TGlucose::Info() {
  static const TClassInfo info = [] {
    TClassInfo i{QStringLiteral("TGlucose"),
                 [] { return std::make_unique<TGlucose>(); },
                 OwnedAttributes(),
                 {}};
    i.Attributes.push_back(IntAttr(QStringLiteral("DeviceID"), &TGlucose::FDeviceID));
    i.Attributes.push_back(IntAttr(QStringLiteral("Value"), &TGlucose::FValue));
    i.Attributes.push_back(IntAttr(QStringLiteral("Event"), &TGlucose::FEvent));
    i.Attributes.push_back(TextAttr(QStringLiteral("Date"), &TGlucose::FDate));
    return i;
  }();
  return info;
}

// Starts from the floor date of year 100 and keeps the largest sync time. A device with an empty
// SyncDate is skipped, while one whose text does not parse counts as the current time. When no
// device rises above the floor, ADate stays at the floor and the result is false.
bool TUser::LastSyncDate(TDateTime& ADate) const {
  const TDateTime smallest = TDateTime::Encode(100, 1, 1);
  ADate = smallest;
  for (const auto& device : FDevices) {
    if (device->SyncDate().isEmpty()) continue;
    const TDateTime sync = device->GetSyncDateTime();
    if (sync > ADate) ADate = sync;
  }
  return ADate > smallest;
}

// A user belongs to no one, so only the base attributes precede its own. The relations name their
// child classes with the same texts TDevice::Info and TGlucose::Info give themselves.
const TClassInfo& TUser::Info() {
  static const TClassInfo info = [] {
    TClassInfo i{
        QStringLiteral("TUser"), [] { return std::make_unique<TUser>(); }, BaseAttributes(), {}};
    auto& a = i.Attributes;
    a.push_back(TextAttr(QStringLiteral("FirstName"), &TUser::FFirstName));
    a.push_back(TextAttr(QStringLiteral("LastName"), &TUser::FLastName));
    a.push_back(TextAttr(QStringLiteral("Email"), &TUser::FEmail));
    a.push_back(TextAttr(QStringLiteral("Phonenumber"), &TUser::FPhonenumber));
    a.push_back(IntAttr(QStringLiteral("Gender"), &TUser::FGender));
    a.push_back(TextAttr(QStringLiteral("Birthdate"), &TUser::FBirthdate));
    a.push_back(TextAttr(QStringLiteral("Height"), &TUser::FHeight));
    a.push_back(IntAttr(QStringLiteral("HeightUnit"), &TUser::FHeightUnit));
    a.push_back(TextAttr(QStringLiteral("Weight"), &TUser::FWeight));
    a.push_back(IntAttr(QStringLiteral("WeightUnit"), &TUser::FWeightUnit));
    a.push_back(TextAttr(QStringLiteral("DiabeticSince"), &TUser::FDiabeticSince));
    a.push_back(IntAttr(QStringLiteral("DiabetesType"), &TUser::FDiabetesType));
    a.push_back(IntAttr(QStringLiteral("Hypo"), &TUser::FHypo));
    a.push_back(IntAttr(QStringLiteral("Hyper"), &TUser::FHyper));
    i.Relations.push_back(
        HasMany(QStringLiteral("Devices"), QStringLiteral("TDevice"), &TUser::FDevices));
    i.Relations.push_back(
        HasMany(QStringLiteral("Glucoses"), QStringLiteral("TGlucose"), &TUser::FGlucoses));
    return i;
  }();
  return info;
}

// Deciphers with the key text held at this moment, so SetKeyText has to come before this call and
// before SetPassword.
QString TOption::GetPassword() const {
  return TSHA256::Decrypt(FKeyText, FPassword);
}

void TOption::SetPassword(const QString& AValue) {
  FPassword = TSHA256::Encrypt(FKeyText, AValue);
}

const TClassInfo& TOption::Info() {
  static const TClassInfo info = [] {
    TClassInfo i{QStringLiteral("TOption"),
                 [] { return std::make_unique<TOption>(); },
                 BaseAttributes(),
                 {}};
    auto& a = i.Attributes;
    a.push_back(TextAttr(QStringLiteral("Addr"), &TOption::FAddr));
    // The row keeps the enciphered form, so loading and saving pass it through unchanged; the key
    // text is not an attribute.
    a.push_back(TextAttr(QStringLiteral("Password"), &TOption::FPassword));
    a.push_back(IntAttr(QStringLiteral("PasswordUse"), &TOption::FPasswordUse));
    a.push_back(IntAttr(QStringLiteral("GlucoseUnit"), &TOption::FGlucoseUnit));
    a.push_back(IntAttr(QStringLiteral("GlucoseCntPerPeriod"), &TOption::FGlucoseCntPerPeriod));
    a.push_back(IntAttr(QStringLiteral("Hypo"), &TOption::FHypo));
    a.push_back(IntAttr(QStringLiteral("Hyper"), &TOption::FHyper));
    a.push_back(TextAttr(QStringLiteral("HypoColor"), &TOption::FHypoColor));
    a.push_back(TextAttr(QStringLiteral("HyperColor"), &TOption::FHyperColor));
    a.push_back(TextAttr(QStringLiteral("PrinterName"), &TOption::FPrinterName));
    a.push_back(IntAttr(QStringLiteral("Language"), &TOption::FLanguage));
    a.push_back(IntAttr(QStringLiteral("DateFormat"), &TOption::FDateFormat));
    a.push_back(IntAttr(QStringLiteral("TimeFormat"), &TOption::FTimeFormat));
    a.push_back(IntAttr(QStringLiteral("UsersSortBy"), &TOption::FUsersSortBy));
    a.push_back(IntAttr(QStringLiteral("ExportKind"), &TOption::FExportKindIdx));
    a.push_back(IntAttr(QStringLiteral("ExportJpegQuality"), &TOption::FExportJpegQuality));
    a.push_back(TextAttr(QStringLiteral("HeadSettings"), &TOption::FHeadSettings));
    a.push_back(TextAttr(QStringLiteral("FootSettings"), &TOption::FFootSettings));
    a.push_back(TextAttr(QStringLiteral("PDFSettings"), &TOption::FPDFSettings));
    a.push_back(TextAttr(QStringLiteral("ChartSettings"), &TOption::FChartSettings));
    return i;
  }();
  return info;
}
