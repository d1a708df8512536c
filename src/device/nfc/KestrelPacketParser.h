#pragma once

#include <QString>
#include <memory>

#include "device/DeviceTypes.h"
#include "device/SerialRecords.h"
#include "device/nfc/KestrelPacket.h"
#include "foundation/Exceptions.h"
#include "foundation/StringList.h"

TK_DECLARE_EXCEPTION(EKestrelGlucosePacketParser, Exception);
TK_DECLARE_EXCEPTION(EPreferencePacketLengthNotMatched, EKestrelGlucosePacketParser);

// Reads an NFC meter's answers into the device-information list. A SIC4310 answer carries one
// header byte more than a FeliCa one, so every offset moves by the parser's shift.
class TKestrelGlucosePacketParser {
 public:
  virtual ~TKestrelGlucosePacketParser() = default;

  // Writes "Header", "Model", "Date", "Cnt", "ID", "IDCode", "Chipset" and "ProductName".
  // False, with the list unchanged, for an answer that is too short or names no real date.
  bool DeviceInfo(TByteSpan ABytes, TStringList& ADvcInfos) const;
  // Writes the alarm settings; false for a meter that has none.
  virtual bool DevicePreference(TByteSpan ABytes, TStringList& ADvcInfos) const;
  // Whether the model named by the list's "Model" can report alarm settings.
  static bool PreferenceSupport(const TStringList& ADvcInfos);

  int Shift() const { return FShift; }

 protected:
  TKestrelGlucosePacketParser(int AShift, QString AChipset)
      : FShift(AShift), FChipset(std::move(AChipset)) {}

 private:
  int FShift;
  QString FChipset;
};

class TFLCGlucosePacketParser final : public TKestrelGlucosePacketParser {
 public:
  TFLCGlucosePacketParser() : TKestrelGlucosePacketParser(0, QStringLiteral("Felica")) {}
};

class TSIC4310GlucosePacketParser final : public TKestrelGlucosePacketParser {
 public:
  TSIC4310GlucosePacketParser() : TKestrelGlucosePacketParser(1, QStringLiteral("SIC4310")) {}
  // Raises EPreferencePacketLengthNotMatched for a supported model's answer under 22 bytes.
  bool DevicePreference(TByteSpan ABytes, TStringList& ADvcInfos) const override;
};

class TKestrelGlucosePacketParserFactory {
 public:
  // The parser of ANFCTag; without a tag AParser stays as it is.
  static void Build(TNFCTag ANFCTag, std::unique_ptr<TKestrelGlucosePacketParser>& AParser);
};

// Why AAnswer cannot be the answer of APacket on a tag of kind ATag (too short for what it must
// hold, or holding fewer record blocks than the interval asked for); empty when it can.
QString KestrelAnswerFault(TNFCTag ATag, const TKestrelPacket& APacket, TByteSpan AAnswer);
