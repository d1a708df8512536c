#pragma once

#include <QString>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "device/DeviceTypes.h"
#include "foundation/DateTime.h"
#include "foundation/Exceptions.h"

// A record whose date fields name no real moment (month 0, 31 February, hour 24).
TK_DECLARE_EXCEPTION(EMeasureDate, EConvertError);

using TByteSpan = std::span<const std::uint8_t>;

// Device bytes read at checked offsets: an offset outside ABytes raises
// EArgumentOutOfRangeException.
std::uint16_t BigEndianWord(TByteSpan ABytes, std::size_t AOffset);
// Five bytes YY MM DD hh mm, the year counted from 2000; raises EMeasureDate for no real moment.
TDateTime MeterDateTime(TByteSpan ABytes, std::size_t AOffset);

// The first four bytes of every meter frame.
struct TPacketHeader {
  static constexpr std::size_t Size = 4;

  std::uint8_t Header = 0;
  std::uint8_t Model = 0;
  std::uint8_t Length = 0;
  std::uint8_t Message = 0;

  static TPacketHeader LoadFrom(TByteSpan ABytes);
};

// A fixed layout copied out of a frame, so that every field read afterwards lies inside it.
template <std::size_t N>
class TMeterRecord {
 public:
  static constexpr std::size_t Size = N;

  std::uint8_t Header() const { return FBytes[0]; }
  std::uint8_t Model() const { return FBytes[1]; }
  std::uint8_t Length() const { return FBytes[2]; }
  std::uint8_t Message() const { return FBytes[3]; }

 protected:
  // The first N bytes of ABytes as an R; raises AMessage when ABytes holds fewer than AMinimum.
  template <typename R>
  static R Load(TByteSpan ABytes, std::size_t AMinimum, const QString& AMessage) {
    if (ABytes.size() < AMinimum) throw Exception(AMessage);
    R result;
    std::copy_n(ABytes.begin(), std::min(N, ABytes.size()), result.FBytes.begin());
    return result;
  }

  std::uint8_t Byte(std::size_t AOffset) const { return FBytes.at(AOffset); }
  std::uint16_t Word(std::size_t AOffset) const { return BigEndianWord(FBytes, AOffset); }
  TDateTime DateTimeAt(std::size_t AOffset) const { return MeterDateTime(FBytes, AOffset); }

  std::array<std::uint8_t, N> FBytes{};
};

// The identity frame (Message 30h).
class TPacketSendingID : public TMeterRecord<27> {
 public:
  // Exactly 27 bytes, else "ABytes Length is not match".
  static TPacketSendingID LoadFrom(TByteSpan ABytes);

  int Cnt() const { return Word(4); }
  QString IDText() const;
  QString IDCodeText() const;
};

// One glucose record of a serial meter.
class TQX62Measure : public TMeterRecord<19> {
 public:
  // At least 19 bytes, else "ABytes Length is shoter then TQX62Measure".
  static TQX62Measure LoadFrom(TByteSpan ABytes);

  std::uint8_t Setting() const { return Byte(4); }
  TDateTime MeasureDateTime() const { return DateTimeAt(5); }
  int Mesasure() const { return Word(10); }
  int Event() const { return Byte(12); }
  // Stored low byte first; Setting bit 2 asks for the stored value in tenths of degrees Fahrenheit.
  int Tempreature() const;
};

// One record of an HbA1c analyser.
class TWT12Measure : public TMeterRecord<35> {
 public:
  // At least 35 bytes, else "ABytes Length is shoter then TWT12Measure".
  static TWT12Measure LoadFrom(TByteSpan ABytes);

  TDateTime MeasureDateTime() const { return DateTimeAt(5); }
  int Mesasurement() const { return Word(10); }
  int Event() const { return Byte(12); }
  int DataReference() const { return Byte(13); }
  int MesasurementSE() const { return Word(14); }
  // The 16 bytes as 8-bit characters, blanks and control characters trimmed from both ends.
  QString BarCode() const;
};

// One record of a lipid analyser, kept in the layout of the 28-byte frame.
class TPlenorMeasure : public TMeterRecord<28> {
 public:
  // A multi record without glucose (Length 23) is 26 bytes on the wire; every other one 28.
  static std::size_t FrameSize(TByteSpan AFrame);
  // At least FrameSize bytes, else "ABytes Length is shoter then TPlenorMeasure".
  static TPlenorMeasure LoadFrom(TByteSpan ABytes);

  TPlenorTestedKind TestedKind() const;
  TDateTime MeasureDateTime() const { return DateTimeAt(5); }
  int Glucose() const;
  int TC() const;
  int TG() const;
  int HDL() const;
  int Event() const { return Byte(25); }

 private:
  void MoveUpMultiWords();
};

// The bytes a record frame needs for the record layout of its model (by the model byte of
// AFrame); 0 when the model has no serial record layout or AFrame has no header.
std::size_t RecordFrameLength(TByteSpan AFrame);
