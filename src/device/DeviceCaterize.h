#pragma once

#include <QString>
#include <cstdint>

#include "device/EnumSet.h"
#include "foundation/Exceptions.h"

// The chemistry category of a device.
enum class TDeviceCaterize { dcGOD, dcGDH, dcHbA1c, dcBG };

using TDeviceCaterizes = TEnumSet<TDeviceCaterize>;

TK_DECLARE_EXCEPTION(EDeviceModel, Exception);
TK_DECLARE_EXCEPTION(ECaterizeNotMatch, EDeviceModel);
TK_DECLARE_EXCEPTION(ECommunicationTypeNotMatch, EDeviceModel);

struct TModelCaterize {
  TDeviceCaterizes Caterize;
  // Set when the model speaks serial or NFC; nothing reads it beyond the check that raises.
  bool CommunicationType = false;
};

QString DeviceCaterizeToStr(TDeviceCaterize AValue);
// Raises ECaterizeNotMatch for a model byte of no category (lipid analysers, unknown bytes).
TModelCaterize ModelToCaterize(std::uint8_t AModelByte);
// The members' value names without their "dc" prefix, in value order, as a comma text.
QString CaterizeToStr(TDeviceCaterizes AValue);
