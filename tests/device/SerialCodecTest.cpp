/*
 * Checks the serial meter protocol pieces on their own. TSimpleBuffer cuts received chunks into
 * frames, TCP210xParser sends each frame to the event of its kind or rejects it, and
 * TCP210xPacketFactory builds host frames byte for byte. The tests are mostly table-driven: each
 * case pairs an input with its expected output and names itself in the failure message. No port is
 * opened; bytes go straight into the buffer or parser.
 */
#include <gtest/gtest.h>

#include "device/DeviceCaterize.h"
#include "device/DeviceTestSupport.h"
#include "device/serial/CP210xParser.h"
#include "device/serial/PacketFactory.h"
#include "device/serial/SimpleBuffer.h"
#include "foundation/Hex.h"

namespace {

// Frames come back in the order the buffer handed them out. Bytes still waiting for a frame end
// are not returned.
TBytesList Cut(const std::vector<TBytes>& AChunks) {
  TSimpleBuffer buffer;
  TBytesList frames;
  buffer.SetOnData([&](const TBytes& AFrame) { frames.push_back(AFrame); });
  for (const TBytes& chunk : AChunks) buffer.Add(chunk);
  return frames;
}

TEST(SerialCodecTest, ChunksAreCutIntoFramesByTheirLastByte) {
  struct TCase {
    const char* Name;
    std::vector<TBytes> Chunks;
    TBytesList Frames;
  };
  // A frame may span chunks, and an AAh at a chunk's end closes the frame there, even when it is a
  // data byte.
  const TCase cases[] = {
      {"a frame over two chunks",
       {Bytes({0x73, 0x50}), Bytes({0x1B, 0x01, 0x70, 0x00, 0xAA})},
       {Bytes({0x73, 0x50, 0x1B, 0x01, 0x70, 0x00, 0xAA})}},
      {"a 7-byte frame may end in 6Ah",
       {Bytes({0x53, 0x30, 0x04, 0x10, 0x30, 0x20, 0x6A})},
       {Bytes({0x53, 0x30, 0x04, 0x10, 0x30, 0x20, 0x6A})}},
      {"an 8-byte collection ending in 6Ah goes on collecting",
       {Bytes({0x53, 0x30, 0x05, 0x10}), Bytes({0x30, 0x20, 0x01, 0x6A}), Bytes({0xAA})},
       {Bytes({0x53, 0x30, 0x05, 0x10, 0x30, 0x20, 0x01, 0x6A, 0xAA})}},
      {"a lone zero byte before a frame is noise",
       {Bytes({0x00}), Bytes({0x53, 0x30, 0x04, 0x10, 0x30, 0x20, 0xAA})},
       {Bytes({0x53, 0x30, 0x04, 0x10, 0x30, 0x20, 0xAA})}},
      {"a zero byte inside a frame is kept",
       {Bytes({0x53, 0x30}), Bytes({0x00}), Bytes({0x10, 0xAA})},
       {Bytes({0x53, 0x30, 0x00, 0x10, 0xAA})}},
      // Why the port must hand over whole frames: a data byte AAh at a chunk's end cuts there.
      {"a chunk ending in a data byte AAh closes the frame",
       {Bytes({0x53, 0x30, 0x10, 0x20, 0x00, 0xAA}), Bytes({0x10, 0x00, 0xAA})},
       {Bytes({0x53, 0x30, 0x10, 0x20, 0x00, 0xAA}), Bytes({0x10, 0x00, 0xAA})}},
  };
  // The case name is streamed into the failure, so a failing row can be identified.
  for (const TCase& c : cases) EXPECT_EQ(Cut(c.Chunks), c.Frames) << c.Name;
}

TEST(SerialCodecTest, NoiseWithoutAFrameEndIsDroppedAndTheNextFrameStandsAlone) {
  TLogCapture log;
  const TBytes frame = Bytes({0x53, 0x30, 0x04, 0x10, 0x30, 0x20, 0xAA});
  // One byte more than MaxFrameSize with no end is dropped: 4097 in the log means MaxFrameSize is
  // 4096. The frame after it is still cut on its own.
  EXPECT_EQ(Cut({TBytes(TSimpleBuffer::MaxFrameSize + 1, 0x01), frame}), TBytesList{frame});
  EXPECT_EQ(log.Errors(), QStringList{"4097 received bytes hold no frame end and are dropped"});
}

TEST(SerialCodecTest, FrameLeavesTheBufferBeforeItIsHandled) {
  TSimpleBuffer buffer;
  TBytesList frames;
  const TBytes first = Bytes({0x53, 0x30, 0x04, 0x10, 0x30, 0x20, 0xAA});
  const TBytes second = Bytes({0x53, 0x30, 0x04, 0x10, 0x70, 0x60, 0xAA});
  // The handler feeds the buffer again from inside itself. Each frame must be handed out exactly
  // once, and the buffer must end up empty.
  buffer.SetOnData([&](const TBytes& AFrame) {
    frames.push_back(AFrame);
    // A handler that receives more bytes meanwhile must neither see this frame again nor
    // glue it to the next one.
    if (frames.size() == 1) buffer.Add(second);
  });
  buffer.Add(first);
  EXPECT_EQ(frames, (TBytesList{first, second}));
  EXPECT_EQ(buffer.Size(), 0u);
}

TEST(SerialCodecTest, FramesGoToTheEventOfTheirKind) {
  struct TCase {
    TBytes Frame;
    const char* Events;
    const char* Step;
  };
  const TCase cases[] = {
      {Bytes({0x53, 0x30, 0x04, 0x10, 0x30, 0x20, 0xAA}), "Searched,Data", "SearchingHOST"},
      {Bytes({0x53, 0x30, 0x04, 0x10, 0x10, 0x00, 0xAA}), "Updated,Data", "Updated"},
      {Bytes({0x83, 0x30, 0x04, 0x10, 0x70, 0x60, 0xAA}), "EndComm,Data", "End_Comm"},
      {Bytes({0x73, 0x50, 0x04, 0x01, 0x70, 0x71, 0xAA}), "EndComm,Data", "None"},
      {Bytes({0x53, 0x50, 0x04, 0x01, 0x70, 0x71, 0xAA}), "Data", "None"},
      {Bytes({0x53, 0x30, 0x18, 0x30, 0x00, 0xAA}), "SendingID,Data", "SendingID"},
      {Bytes({0x53, 0x30, 0x10, 0x20, 0x00, 0xAA}), "MeasureData,Data", "SendData"},
      {Bytes({0x73, 0x50, 0x19, 0x22, 0x00, 0xAA}), "MeasureData,Data", "None"},
      {Bytes({0x53, 0x30, 0x04, 0x25, 0xAA}), "Data", "None"},
      {Bytes({0x53, 0x30, 0x04, 0x10}), "Data", "None"},
  };
  // A fresh parser for each case, so no state carries from one frame to the next.
  for (const TCase& c : cases) {
    TCP210xParser parser;
    QStringList events;
    QString step;
    parser.OnSearched = [&](TObject*, const TBytes&) { events << "Searched"; };
    parser.OnUpdated = [&] { events << "Updated"; };
    parser.OnEndComm = [&] { events << "EndComm"; };
    parser.OnSendingID = [&](TObject*, const TBytes&) { events << "SendingID"; };
    parser.OnMeasureData = [&](TObject*, const TBytes&) { events << "MeasureData"; };
    // The frame reaches OnData unchanged, after any kind-specific event.
    parser.OnData = [&](TObject*, const TBytes& AFrame) {
      events << "Data";
      EXPECT_EQ(AFrame, c.Frame);
    };
    parser.OnStepLog = [&](const QString& AStep, bool ASend, const TBytes&) {
      EXPECT_FALSE(ASend);
      step = AStep;
    };
    parser.Parse(c.Frame);
    EXPECT_EQ(events.join(','), c.Events) << BytesToHex(c.Frame).toStdString();
    // leftJustified pads to 13 characters; "None" becomes "None" followed by nine spaces.
    EXPECT_EQ(step, QString::fromLatin1(c.Step).leftJustified(13))
        << BytesToHex(c.Frame).toStdString();
  }
}

TEST(SerialCodecTest, BadFramesAreReportedOrRaise) {
  TLogCapture log;
  TCP210xParser parser;
  int errors = 0, data = 0;
  parser.OnError = [&](TObject* ASender, int ACode, const QString& AMessage) {
    ++errors;
    EXPECT_EQ(ASender, &parser);
    EXPECT_EQ(ACode, 0);
    EXPECT_EQ(AMessage, "");
  };
  parser.OnData = [&](TObject*, const TBytes&) { ++data; };
  // A bad header byte reports to OnError with code 0 and no message, and logs the header as 124,
  // the decimal of 7C; OnData is not called.
  parser.Parse(Bytes({0x7C, 0x30, 0x04, 0x10, 0x30, 0x20, 0xAA}));
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(data, 0);
  EXPECT_EQ(log.Errors(), QStringList{"not LHeader.Header: 124"});

  // Returns the thrown message, or an empty string when Parse does not throw.
  const auto message = [&](const TBytes& AFrame) {
    try {
      parser.Parse(AFrame);
    } catch (const Exception& E) {
      return E.Message();
    }
    return QString();
  };
  EXPECT_EQ(message(Bytes({0x53, 0x13, 0x04, 0x10, 0x30, 0x20, 0xAA})),
            "This model(13) is not supported");
  EXPECT_EQ(message(Bytes({0x53, 0x30, 0xAA})), "ABytes Length is shoter then TPacketHeader");
  EXPECT_EQ(data, 0);
}

TEST(SerialCodecTest, HostFramesHaveTheirExactBytes) {
  using K = TCP210xPacketKind;
  // Data is hex text. cpEndComm builds no bytes.
  EXPECT_EQ(TCP210xPacketFactory::Build(K::cpReceived, 0x35).Data, "351004106070AA");
  EXPECT_EQ(TCP210xPacketFactory::Build(K::cpSearched, 0x35).Data, "351004104050AA");
  EXPECT_EQ(TCP210xPacketFactory::Build(K::cpEndComm, 0x35).Data, "");

  const TPacket id =
      TCP210xPacketFactory::BuildWriteID(0x53, "0B0C0F", "00112233445566778899AABBCCDDEEFF");
  EXPECT_EQ(id.Kind, K::cpWriteID);
  // CHK = 40h xor every data byte.
  EXPECT_EQ(id.Data,
            "53101640"
            "0B0C0F"
            "00112233445566778899AABBCCDDEEFF"
            "48"
            "AA");
  // 4 header bytes, 3 identifier bytes, 16 code bytes, the check byte and the end byte make 25.
  EXPECT_EQ(id.Bytes().size(), 25u);

  // The seconds (30) do not appear in the built text: only year through minute are written.
  const TPacket date =
      TCP210xPacketFactory::BuildWriteDate(0x53, TDateTime::Encode(2016, 3, 5, 8, 7, 30));
  // "DATE201603050807" in ASCII, CHK = 41h xor every character.
  EXPECT_EQ(date.Data,
            "53101341"
            "44415445323031363033303530383037"
            "59"
            "AA");

  // An identifier of five hex digits and a code holding the non-hex character G are both rejected.
  EXPECT_THROW(TCP210xPacketFactory::BuildWriteID(0x53, "0B0C0", QString(32, 'A')),
               EArgumentException);
  EXPECT_THROW(TCP210xPacketFactory::BuildWriteID(0x53, "0B0C0F", QString(31, 'A') + "G"),
               EArgumentException);
  EXPECT_EQ(CP210xPacketKindToStr(K::cpWriteDate), "WriteDate");
}

}  // namespace
