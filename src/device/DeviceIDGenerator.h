#pragma once

#include <QString>

#include "device/DeviceTypes.h"
#include "device/OvoModel.h"

// Makes the identifier (6 hex digits) and identifier code (32 hex digits) written into a meter.
class TDeviceIDGenerator {
 public:
  // False when making the identifier failed; AID and AIDCode then keep what was written so far.
  static bool Get(TDeviceIDGenerateKind AKind, TOvoModel AModel, QString& AID, QString& AIDCode);
  static bool Get(int AKind, TOvoModel AModel, QString& AID, QString& AIDCode);
};

// True for an identifier of 6 hex digits with a code of 32: the only kind a meter is given.
bool IsWritableDeviceID(const QString& AID, const QString& AIDCode);

// The serial number hidden in an identifier of an NFC meter ("0B0C0E" followed by 24 hex digits
// of 12 characters); empty for any other identifier.
QString DeviceIDCodeToSerialNo(const QString& ADeviceIDCode);
