#pragma once

#include <QString>
#include <cstdint>

#include "foundation/DateTime.h"
#include "foundation/Types.h"

// The host frames of the serial protocol; only four of them carry bytes.
enum class TCP210xPacketKind {
  cpNone,
  cpSearched,
  cpTestData,
  cpWriteDate,
  cpWriteID,
  cpUpdated,
  cpReceived,
  cpEndComm
};

// The log name of a kind: its value name without the "cp" prefix ("Searched", "WriteID").
QString CP210xPacketKindToStr(TCP210xPacketKind AKind);

// One host frame: its kind and the whole frame as upper-case hex text.
struct TPacket {
  TCP210xPacketKind Kind = TCP210xPacketKind::cpNone;
  QString Data;

  TBytes Bytes() const;
};

// The two fixed host frames, for the header byte the meter searched with.
struct TPacketValue {
  static TBytes CP210xSearched(std::uint8_t AHeader);
  static TBytes CP210xReceived(std::uint8_t AHeader);
};

// Builds host frames: header, 10h, LEN, MSG, DATA, CHK (MSG xor every DATA byte), AAh.
class TCP210xPacketFactory {
 public:
  // cpSearched and cpReceived; the kinds without a frame give an empty Data.
  static TPacket Build(TCP210xPacketKind AKind, std::uint8_t AHeader);
  static TPacket BuildWriteDate(std::uint8_t AHeader, TDateTime ADateTime);
  // AID must be 6 and AIDCode 32 hex digits: a meter would store any other frame as its identity.
  static TPacket BuildWriteID(std::uint8_t AHeader, const QString& AID, const QString& AIDCode);
};
