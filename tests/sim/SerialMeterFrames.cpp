/*
 * Builds the byte frames a simulated serial meter sends and the host frames it expects. Frame
 * wraps any body in header, model, length, message, an XOR checksum and a closing AAh; every other
 * builder only assembles a body and passes it through Frame. Record picks one of three record
 * layouts by model alone, and End picks the lipid analyser's padded closing frame by header and
 * model. Two-byte values go high byte first, except temperature, which goes low byte first.
 */
#include "sim/SerialMeterFrames.h"

namespace SerialMeterFrames {

namespace {

// Only bits 8 to 15 survive the cast: Hi(0x1234) gives 12h.
std::uint8_t Hi(int AValue) {
  return static_cast<std::uint8_t>(AValue >> 8);
}
std::uint8_t Lo(int AValue) {
  return static_cast<std::uint8_t>(AValue);
}

// Five bytes, the year as an offset from 2000, so 2016 gives 10h; each field keeps only its low
// byte.
TBytes Date(const TReading& AReading) {
  return {Lo(AReading.Year - 2000), Lo(AReading.Month), Lo(AReading.Day), Lo(AReading.Hour),
          Lo(AReading.Minute)};
}

// Byte by byte: GCC 12 takes an optimised range insert of a few bytes for an overflow.
void Append(TBytes& ATo, const TBytes& AFrom) {
  for (const std::uint8_t b : AFrom) ATo.push_back(b);
}

TBytes GlucoseRecord(std::uint8_t AHeader, std::uint8_t AModel, const TReading& AReading) {
  // A body of 13 bytes (setting, date, value, event, two zero bytes, temperature), so the whole
  // frame is 19 bytes with length byte 10h.
  TBytes body{Lo(AReading.Setting)};
  Append(body, Date(AReading));
  Append(body, {Hi(AReading.Value), Lo(AReading.Value), Lo(AReading.Event), 0, 0,
                Lo(AReading.Temperature), Hi(AReading.Temperature)});
  return Frame(AHeader, AModel, 0x20, body);
}

TBytes HbA1cRecord(std::uint8_t AHeader, std::uint8_t AModel, const TReading& AReading) {
  TBytes body{Lo(AReading.Setting)};
  Append(body, Date(AReading));
  Append(body, {Hi(AReading.Value), Lo(AReading.Value), Lo(AReading.Event),
                Lo(AReading.DataReference), Hi(AReading.ValueSE), Lo(AReading.ValueSE),
                Lo(AReading.Temperature), Hi(AReading.Temperature), 0});
  // The bar code is padded with spaces or cut to exactly 16 bytes, which makes a 31-byte body.
  for (const char c : AReading.BarCode.leftJustified(16, ' ', true))
    body.push_back(static_cast<std::uint8_t>(c));
  return Frame(AHeader, AModel, 0x20, body);
}

TBytes LipidRecord(std::uint8_t AHeader, std::uint8_t AModel, const TReading& AReading) {
  TBytes body{Lo(AReading.Setting)};
  Append(body, Date(AReading));
  // A multi record has 21 body bytes before the trailing event, or 19 without glucose; any other
  // message carries one value in a layout of the same 21 bytes.
  if (AReading.LipidMessage == 0x21) {
    if (!AReading.WithoutGlucose) Append(body, {Hi(AReading.Glucose), Lo(AReading.Glucose)});
    Append(body, {Hi(AReading.TC), Lo(AReading.TC), Hi(AReading.TG), Lo(AReading.TG),
                  Hi(AReading.HDL), Lo(AReading.HDL), Lo(AReading.Event), 0, 0,
                  Lo(AReading.Temperature), Hi(AReading.Temperature), 0, 0});
  } else {
    Append(body, {Hi(AReading.Value), Lo(AReading.Value), Lo(AReading.Event), 0, 0,
                  Lo(AReading.Temperature), Hi(AReading.Temperature), 0, 0, 0, 0, 0, 0, 0, 0});
  }
  // Each lipid layout ends with the event byte a second time, giving 22 body bytes, or 20 for a
  // multi record without glucose.
  body.push_back(Lo(AReading.Event));
  return Frame(AHeader, AModel, AReading.LipidMessage, body);
}

}  // namespace

TBytes Frame(std::uint8_t AHeader, std::uint8_t AModel, std::uint8_t AMessage,
             const TBytes& ABody) {
  // The length byte counts message, body, checksum and AAh, so body size plus 3, cut to its low
  // byte. The checksum is the message XORed with every body byte: Search gives H M 04 10 30 20 AA,
  // since 10h XOR 30h is 20h.
  TBytes frame{AHeader, AModel, Lo(static_cast<int>(ABody.size()) + 3), AMessage};
  Append(frame, ABody);
  std::uint8_t check = AMessage;
  for (const std::uint8_t b : ABody) check ^= b;
  frame.push_back(check);
  frame.push_back(0xAA);
  return frame;
}

TBytes Search(std::uint8_t AHeader, std::uint8_t AModel) {
  return Frame(AHeader, AModel, 0x10, {0x30});
}

TBytes Identity(std::uint8_t AHeader, std::uint8_t AModel, int ACount, const TBytes& AID,
                const TBytes& AIDCode) {
  TBytes body{Hi(ACount), Lo(ACount)};
  Append(body, AID);
  Append(body, AIDCode);
  return Frame(AHeader, AModel, 0x30, body);
}

TBytes WriteConfirm(std::uint8_t AHeader, std::uint8_t AModel) {
  return Frame(AHeader, AModel, 0x10, {0x10});
}

TBytes End(std::uint8_t AHeader, std::uint8_t AModel) {
  // The lipid analyser ends with its own frame, padded to the size of its records.
  if (AHeader == 0x73 && AModel == 0x50) {
    // A 24-byte body starting with 70h under message 01h; every other meter ends with message 10h
    // and the single body byte 70h.
    TBytes body(24, 0);
    body[0] = 0x70;
    return Frame(AHeader, AModel, 0x01, body);
  }
  return Frame(AHeader, AModel, 0x10, {0x70});
}

TBytes Record(std::uint8_t AHeader, std::uint8_t AModel, const TReading& AReading) {
  // The model alone chooses the layout; the header is passed through unchanged.
  if (AModel == 0x40 || AModel == 0x41) return HbA1cRecord(AHeader, AModel, AReading);
  if (AModel == 0x50) return LipidRecord(AHeader, AModel, AReading);
  return GlucoseRecord(AHeader, AModel, AReading);
}

TBytes HostSearched(std::uint8_t AHeader) {
  // These are the bytes Frame gives for model 10h, message 10h and body 40h (60h below): the
  // checksum 50h is 10h XOR 40h.
  return {AHeader, 0x10, 0x04, 0x10, 0x40, 0x50, 0xAA};
}

TBytes HostReceived(std::uint8_t AHeader) {
  return {AHeader, 0x10, 0x04, 0x10, 0x60, 0x70, 0xAA};
}

}  // namespace SerialMeterFrames
