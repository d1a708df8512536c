#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>

#include "device/DeviceTypes.h"
#include "device/nfc/KestrelPacket.h"
#include "foundation/DateTime.h"
#include "foundation/Exceptions.h"
#include "foundation/Types.h"

TK_DECLARE_EXCEPTION(EFLCPacketFactory, Exception);
TK_DECLARE_EXCEPTION(ECanNotFindFLCBuildProcess, EFLCPacketFactory);
// A command value that does not fit its place in the frame (an identifier of the wrong length, a
// record number above 65535): such a command is never sent.
TK_DECLARE_EXCEPTION(EKestrelPacketValue, Exception);

// Collects the bytes of one frame; every Append returns the builder, so calls chain.
class TPacketBuilder {
 public:
  TPacketBuilder& Append(std::uint8_t AByte);
  TPacketBuilder& Append(std::span<const std::uint8_t> ABytes);
  TPacketBuilder& Append(std::initializer_list<std::uint8_t> ABytes);
  // Two bytes, high byte first.
  TPacketBuilder& AppendWord(std::uint16_t AValue);
  TPacketBuilder& AppendZeros(std::size_t ACount);
  const TBytes& Bytes() const { return FPacket; }

 private:
  TBytes FPacket;
};

// Turns a command into the frame of the tag kind it was made for. This base serves while no tag
// is known and builds nothing.
class TKestrelGlucosePacketFactory {
 public:
  virtual ~TKestrelGlucosePacketFactory() = default;

  // The FeliCa polling frame, which also tells whether a FeliCa tag is in the field.
  static TBytes Polling();
  // Wakes a SIC4310 tag after it was selected.
  static TBytes ClearFlag();
  virtual TBytes Build(const TKestrelPacket& APacket) const;

  // Year within the century, month, day, hour, minute: the meter's clock has no seconds.
  static TBytes DatePacketFmt(TDateTime ADate);

 protected:
  // The two 16-byte blocks of a write: identifier, 13 zero bytes, identifier code.
  static TBytes IDCodeData(const TKestrelPacket& APacket);
  // The two 16-byte blocks of a write: the date bytes, then zeros.
  static TBytes DateTimeData(const TKestrelPacket& APacket);
  static std::uint8_t ByteValue(const TKestrelPacket& APacket, const QString& AKey);
  static std::uint16_t WordValue(const TKestrelPacket& APacket, const QString& AKey);
};

class TFLCGlucosePacketFactory : public TKestrelGlucosePacketFactory {
 public:
  // Raises ECanNotFindFLCBuildProcess for the kinds a FeliCa meter does not take.
  TBytes Build(const TKestrelPacket& APacket) const override;

 private:
  static TBytes BlockSection(const TKestrelPacket& APacket);
};

class TSIC4310GlucosePacketFactory : public TKestrelGlucosePacketFactory {
 public:
  TBytes Build(const TKestrelPacket& APacket) const override;

 private:
  static TBytes CommandFrame(std::uint8_t ACommand, std::span<const std::uint8_t> ABlockSection);
};

class TKestrelGlucosePacketFactoryProvider {
 public:
  // Keeps AFactory when it already serves ANFCTag, else replaces it; without a tag the factory
  // of the last tag stays.
  static void Assign(TNFCTag ANFCTag, std::unique_ptr<TKestrelGlucosePacketFactory>& AFactory);
};
