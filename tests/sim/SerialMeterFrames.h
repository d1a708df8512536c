#pragma once

#include <QByteArray>
#include <cstdint>

#include "foundation/Types.h"

// The frames a serial meter sends, built the way the meter builds them: header, model, length
// (the bytes that follow it), message, body, checksum, AAh.
namespace SerialMeterFrames {

// One stored reading. Which fields count depends on the meter family.
struct TReading {
  int Year = 2016;  // sent as two digits from 2000
  int Month = 1;
  int Day = 1;
  int Hour = 0;
  int Minute = 0;
  int Value = 0;  // glucose, HbA1c result, or a single lipid value
  int Event = 0;
  int Setting = 0;
  int Temperature = 0;
  // HbA1c analysers.
  int DataReference = 0;
  int ValueSE = 0;
  QByteArray BarCode;
  // Lipid analysers: the message says what the record holds (20h glucose, 21h multi, 22h TC,
  // 23h TG, 24h HDL); a multi record without glucose is two bytes shorter.
  std::uint8_t LipidMessage = 0x21;
  bool WithoutGlucose = false;
  int Glucose = 0;
  int TC = 0;
  int TG = 0;
  int HDL = 0;
};

TBytes Frame(std::uint8_t AHeader, std::uint8_t AModel, std::uint8_t AMessage, const TBytes& ABody);
TBytes Search(std::uint8_t AHeader, std::uint8_t AModel);
TBytes Identity(std::uint8_t AHeader, std::uint8_t AModel, int ACount, const TBytes& AID,
                const TBytes& AIDCode);
TBytes WriteConfirm(std::uint8_t AHeader, std::uint8_t AModel);
TBytes End(std::uint8_t AHeader, std::uint8_t AModel);
// A record in the layout of the model's family (HbA1c 40h/41h, lipid 50h, glucose otherwise).
TBytes Record(std::uint8_t AHeader, std::uint8_t AModel, const TReading& AReading);

// The host's frames as the meter expects them.
TBytes HostSearched(std::uint8_t AHeader);
TBytes HostReceived(std::uint8_t AHeader);
constexpr std::uint8_t HostWriteID = 0x40;
constexpr std::uint8_t HostWriteDate = 0x41;

}  // namespace SerialMeterFrames
