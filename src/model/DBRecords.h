#pragma once

#include <QString>

#include "foundation/DateTime.h"
#include "foundation/StringList.h"
#include "model/DBCommon.h"
#include "model/Hash.h"

// A field F<Name> with the property Name / SetName that reads and writes it directly.
#define TK_PROPERTY(Type, Name)        \
 public:                               \
  const Type& Name() const {           \
    return F##Name;                    \
  }                                    \
  void Set##Name(const Type& AValue) { \
    F##Name = AValue;                  \
  }                                    \
                                       \
 private:                              \
  Type F##Name {}

class TUser;

// A record that belongs to a user.
class TUserHasModel : public TDBModel {
 public:
  TUser* Owner() const { return FOwner; }
  // Takes the user and its key; nullptr changes nothing.
  void SetOwner(TUser* AValue);
  int UserID() const { return FUserID; }
  void SetUserID(int AValue) { FUserID = AValue; }

 protected:
  static std::vector<TAttrInfo> OwnedAttributes();

 private:
  TUser* FOwner = nullptr;
  int FUserID = 0;
};

// One meter known for a user.
class TDevice : public TUserHasModel {
  TK_PROPERTY(QString, DeviceIDCode);
  TK_PROPERTY(int, Model);
  TK_PROPERTY(QString, LastValues);
  TK_PROPERTY(QString, SyncDate);
  TK_PROPERTY(QString, SerialNo);

 public:
  TDevice() = default;
  // A new device row for a meter just read, from its device-information list.
  TDevice(const TStringList& ADeviceInfo, int AUserID);

  int Kind() const { return FType; }
  void SetKind(int AValue) { FType = AValue; }

  // Copies kind, model, identity and sync date; not key, user, last values or serial number.
  void Assign(const TDevice& ASource);
  int LastValueCount() const;
  // The caller keeps AIndex below LastValueCount.
  TLastValue LastValue(int AIndex) const;
  // SyncDate as a date; a text that does not parse gives the current time.
  TDateTime GetSyncDateTime() const;

  static const TClassInfo& Info();
  const TClassInfo& ClassInfo() const override { return Info(); }

 private:
  int FType = 0;
};

// One stored glucose reading.
class TGlucose : public TUserHasModel {
  TK_PROPERTY(QString, Date);
  TK_PROPERTY(int, Value);
  TK_PROPERTY(int, Event);
  TK_PROPERTY(int, DeviceID);

 public:
  TGlucose() = default;
  TGlucose(int ADeviceID, const TStringList& APackets);
  TGlucose(TUser* AOwner, int ADeviceID, const TStringList& APackets);
  // The reading of a download: user and device keys from the device.
  TGlucose(const TDevice& ADevice, const TStringList& APackets);

  // Date as a date; a text that does not parse gives the current time.
  TDateTime GetDateTime() const;

  static const TClassInfo& Info();
  const TClassInfo& ClassInfo() const override { return Info(); }
};

// One patient with the meters and readings stored for them.
class TUser : public TDBModel {
  TK_PROPERTY(QString, FirstName);
  TK_PROPERTY(QString, LastName);
  TK_PROPERTY(QString, Email);
  TK_PROPERTY(QString, Phonenumber);
  TK_PROPERTY(int, Gender);
  TK_PROPERTY(QString, Birthdate);
  TK_PROPERTY(QString, Height);
  TK_PROPERTY(int, HeightUnit);
  TK_PROPERTY(QString, Weight);
  TK_PROPERTY(int, WeightUnit);
  TK_PROPERTY(QString, DiabeticSince);
  TK_PROPERTY(int, DiabetesType);
  TK_PROPERTY(int, Hypo);
  TK_PROPERTY(int, Hyper);

 public:
  TObjectList<TDevice>& Devices() { return FDevices; }
  const TObjectList<TDevice>& Devices() const { return FDevices; }
  TObjectList<TGlucose>& Glucoses() { return FGlucoses; }
  const TObjectList<TGlucose>& Glucoses() const { return FGlucoses; }

  // The latest sync time over the devices with a sync date; false when there is none.
  bool LastSyncDate(TDateTime& ADate) const;

  static const TClassInfo& Info();
  const TClassInfo& ClassInfo() const override { return Info(); }

 private:
  TObjectList<TDevice> FDevices;
  TObjectList<TGlucose> FGlucoses;
};

// The one option row that holds the program's settings.
class TOption : public TDBModel {
  TK_PROPERTY(int, Language);
  TK_PROPERTY(int, TimeFormat);
  TK_PROPERTY(int, DateFormat);
  TK_PROPERTY(QString, PrinterName);
  TK_PROPERTY(int, Hypo);
  TK_PROPERTY(int, Hyper);
  TK_PROPERTY(QString, HypoColor);
  TK_PROPERTY(QString, HyperColor);
  TK_PROPERTY(int, GlucoseUnit);
  TK_PROPERTY(int, GlucoseCntPerPeriod);
  TK_PROPERTY(QString, Addr);
  TK_PROPERTY(int, PasswordUse);
  TK_PROPERTY(int, UsersSortBy);
  TK_PROPERTY(int, ExportJpegQuality);
  TK_PROPERTY(QString, HeadSettings);
  TK_PROPERTY(QString, FootSettings);
  TK_PROPERTY(QString, PDFSettings);
  TK_PROPERTY(QString, ChartSettings);

 public:
  int ExportKind() const { return FExportKindIdx; }
  void SetExportKind(int AValue) { FExportKindIdx = AValue; }

  // The password in plain text; the row stores it enciphered with the key text.
  QString GetPassword() const;
  void SetPassword(const QString& AValue);
  // The enciphered form as stored.
  const QString& StoredPassword() const { return FPassword; }
  // The key text the password is enciphered with (a setting of the data folder).
  void SetKeyText(const QString& AValue) { FKeyText = AValue; }

  static const TClassInfo& Info();
  const TClassInfo& ClassInfo() const override { return Info(); }

 private:
  int FExportKindIdx = 0;
  QString FPassword;
  QString FKeyText = DefaultPasswordKeyText();
};
