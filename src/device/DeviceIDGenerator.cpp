/*
 * Fills a device's identifier and identifier code according to the requested kind. The GUID kind
 * picks a six-digit prefix from the model's set and pairs it with a fresh GUID as 32 upper-case
 * hex digits. The factory kinds write the fixed all-A pair for meters or the all-F pair for HbA1c
 * analysers. The custom kind, and factory kinds for other models, leave both outputs as they were.
 */
#include "device/DeviceIDGenerator.h"

#include <QUuid>
#include <algorithm>

#include "foundation/Exceptions.h"
#include "foundation/Hex.h"

namespace {

const QString FactoryMeterID = QStringLiteral("AAAAAA");
const QString FactoryAnalyserID = QStringLiteral("FFFFFF");
const QString NfcIDPrefix = QStringLiteral("0B0C0E");

QString NewGuidText() {
  // Id128 gives the 128 bits as 32 hex digits with no braces or dashes.
  return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

void SetGuid(TOvoModel AModel, QString& AID, QString& AIDCode) {
  // Tested in order, so a model in both the NFC and serial-meter sets takes the NFC prefix; a
  // model in no set keeps its AID but still gets a new code.
  if (NFCModels().Contains(AModel))
    AID = NfcIDPrefix;
  else if (SerialMeterModels().Contains(AModel))
    AID = QStringLiteral("0B0C0F");
  else if (HbA1cModels().Contains(AModel))
    AID = QStringLiteral("0B0C10");
  else if (LipidModels().Contains(AModel))
    AID = QStringLiteral("0B0C11");
  AIDCode = NewGuidText();
}

void SetFactory(bool AIsMeter, TOvoModel AModel, QString& AID, QString& AIDCode) {
  if (AIsMeter) {
    AID = FactoryMeterID;
    AIDCode = QString(32, QLatin1Char('A'));
  } else if (HbA1cModels().Contains(AModel)) {
    AID = FactoryAnalyserID;
    AIDCode = QString(32, QLatin1Char('F'));
  }
}

}  // namespace

bool TDeviceIDGenerator::Get(TDeviceIDGenerateKind AKind, TOvoModel AModel, QString& AID,
                             QString& AIDCode) {
  switch (AKind) {
    case TDeviceIDGenerateKind::digkGUID:
      SetGuid(AModel, AID, AIDCode);
      break;
    case TDeviceIDGenerateKind::digkOvoModel:
      // Only serial meters count as meters here, while the factory kind below also gives lipid
      // analysers the all-A pair.
      SetFactory(SerialMeterModels().Contains(AModel), AModel, AID, AIDCode);
      break;
    case TDeviceIDGenerateKind::digkFactory:
      SetFactory((MeterModels() | LipidModels()).Contains(AModel), AModel, AID, AIDCode);
      break;
    case TDeviceIDGenerateKind::digkCustorm:
      break;
  }
  return true;
}

bool TDeviceIDGenerator::Get(int AKind, TOvoModel AModel, QString& AID, QString& AIDCode) {
  // An out-of-range kind returns false before anything is written.
  if (AKind < 0 || AKind > static_cast<int>(TDeviceIDGenerateKind::digkCustorm)) return false;
  return Get(static_cast<TDeviceIDGenerateKind>(AKind), AModel, AID, AIDCode);
}

QString DeviceIDCodeToSerialNo(const QString& ADeviceIDCode) {
  if (!ADeviceIDCode.startsWith(NfcIDPrefix)) return {};
  try {
    // The 24 hex digits after the prefix decode to 12 characters; a bad digit yields the empty
    // string instead of an exception.
    return HexToStr(ADeviceIDCode.mid(NfcIDPrefix.size(), 24));
  } catch (const EConvertError&) {
    return {};
  }
}

bool IsWritableDeviceID(const QString& AID, const QString& AIDCode) {
  const auto isHex = [](const QString& AText, qsizetype ADigits) {
    // Either case is accepted, so "0b0c0e" passes, while 5 digits or a "G" fails.
    return AText.size() == ADigits && std::all_of(AText.begin(), AText.end(), [](QChar AChar) {
             return AChar.isDigit() || (AChar >= QLatin1Char('A') && AChar <= QLatin1Char('F')) ||
                    (AChar >= QLatin1Char('a') && AChar <= QLatin1Char('f'));
           });
  };
  return isHex(AID, 6) && isHex(AIDCode, 32);
}
