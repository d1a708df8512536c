/*
 * Feeds hand-built meter frames and NFC replies into the measurement-list converters and checks
 * the readings they produce as key=value lines. It covers field mapping per record kind, sorting
 * oldest first, leaving out impossible dates, progress and completion callbacks, failure on short
 * packets, and which converter the factory builds. The helpers below build readings and packets
 * and give compact views of a list.
 */
#include <gtest/gtest.h>

#include "device/DeviceTestSupport.h"
#include "device/PacketConverter.h"
#include "sim/SerialMeterFrames.h"

namespace {

namespace F = SerialMeterFrames;

// A reading on the given month and day; hour and minute default to 8:07, which every expected Date
// line below shows.
F::TReading At(int AMonth, int ADay, int AHour = 8, int AMinute = 7) {
  F::TReading reading;
  reading.Month = AMonth;
  reading.Day = ADay;
  reading.Hour = AHour;
  reading.Minute = AMinute;
  return reading;
}

// A glucose frame in March, so tests can vary only the day and the value.
TBytes GlucoseAt(int ADay, int AValue = 100) {
  F::TReading reading = At(3, ADay);
  reading.Value = AValue;
  return F::Record(0x53, 0x30, reading);
}

std::vector<QStringList> Readings(const IMeasurementList& AList) {
  std::vector<QStringList> result;
  for (int i = 0; i < AList.GetCount(); ++i) result.push_back(AList.GetDatas(i).Lines());
  return result;
}

QStringList Days(const IMeasurementList& AList) {
  QStringList days;
  // Characters 8 and 9 of a Date such as 2016-03-05 08:07:00.000 are the day, here 05.
  for (int i = 0; i < AList.GetCount(); ++i) days << AList.GetDatas(i).GetString("Date").mid(8, 2);
  return days;
}

TEST(ConversionTest, GlucoseRecordsBecomeReadings) {
  F::TReading plain = At(3, 5);
  plain.Value = 426;
  plain.Event = 16;
  plain.Temperature = 250;
  F::TReading fahrenheit = At(3, 6, 9, 0);
  fahrenheit.Value = 95;
  fahrenheit.Event = 32;
  fahrenheit.Setting = 4;
  fahrenheit.Temperature = 25;
  TCP210xGlucoseList list;
  // The day-6 frame is sent first but comes out second. The frame with Setting 4 gives Temp 770
  // for its stored 25, while the other keeps 250 as stored.
  list.LoadFromBytes({F::Record(0x53, 0x30, fahrenheit), F::Record(0x53, 0x30, plain)}, 0);
  EXPECT_EQ(Readings(list),
            (std::vector<QStringList>{
                {"Date=2016-03-05 08:07:00.000", "Value=426", "Event=16", "Temp=250"},
                {"Date=2016-03-06 09:00:00.000", "Value=95", "Event=32", "Temp=770"},
            }));
}

TEST(ConversionTest, HbA1cRecordsBecomeReadings) {
  F::TReading reading = At(3, 5);
  reading.Value = 65;
  reading.DataReference = 4;
  reading.ValueSE = 71;
  // Only LOT123 survives, without the leading space and the trailing 01h byte.
  reading.BarCode = " LOT123\x01";
  const TBytes analyser = F::Record(0x53, 0x40, reading);
  // Only record models 42h and 43h carry the second value.
  TBytes withSecondValue = analyser;
  // Byte 1 holds the record model passed to Record, 40h in analyser.
  withSecondValue[1] = 0x42;
  TCP210xHbA1cList list;
  list.LoadFromBytes({withSecondValue, analyser}, 0);
  const QString date = "Date=2016-03-05 08:07:00.000";
  // Both dates are equal, so the output shows the received order reversed: the plain record, sent
  // second, comes first.
  EXPECT_EQ(Readings(list),
            (std::vector<QStringList>{
                {date, "Value=65", "Event=0", "BarCode=LOT123"},
                {date, "Value=65", "DataReference=4", "ValueSE=71", "Event=0", "BarCode=LOT123"}}));
}

TEST(ConversionTest, LipidRecordsBecomeReadingsOfTheirKind) {
  F::TReading multi = At(3, 1);
  multi.Glucose = 95, multi.TC = 180, multi.TG = 120, multi.HDL = 50, multi.Event = 16;
  F::TReading withoutGlucose = At(3, 2);
  withoutGlucose.WithoutGlucose = true;
  withoutGlucose.TC = 100, withoutGlucose.TG = 200, withoutGlucose.HDL = 50,
  withoutGlucose.Event = 32;
  F::TReading tc = At(3, 3);
  tc.LipidMessage = 0x22, tc.Value = 190;
  F::TReading glucose = At(3, 4);
  glucose.LipidMessage = 0x20, glucose.Value = 110, glucose.Event = 2;
  TCP210xMeskoList list;
  // Sent newest first; the lone TC and glucose records put Value into the field of their kind.
  list.LoadFromBytes({F::Record(0x73, 0x50, glucose), F::Record(0x73, 0x50, tc),
                      F::Record(0x73, 0x50, withoutGlucose), F::Record(0x73, 0x50, multi)},
                     0);
  // Every lipid reading carries all five values, with 0 where its kind has none, plus its
  // TestedKind.
  const auto keys = [](int ADay, int ATC, int ATG, int AHDL, int AGlucose, int AEvent,
                       const char* AKind) {
    return QStringList{QStringLiteral("Date=2016-03-0%1 08:07:00.000").arg(ADay),
                       QStringLiteral("TotalCholesterol=%1").arg(ATC),
                       QStringLiteral("Triglycerides=%1").arg(ATG),
                       QStringLiteral("HDLCholesterol=%1").arg(AHDL),
                       QStringLiteral("BloodGlucose=%1").arg(AGlucose),
                       QStringLiteral("Event=%1").arg(AEvent),
                       QStringLiteral("TestedKind=%1").arg(AKind)};
  };
  // The multi record without glucose is 26 bytes long: its event is its own, not its end byte AAh.
  EXPECT_EQ(Readings(list),
            (std::vector<QStringList>{
                keys(1, 180, 120, 50, 95, 16, "ltkMulti"), keys(2, 100, 200, 50, 0, 32, "ltkMulti"),
                keys(3, 190, 0, 0, 0, 0, "ltkTC"), keys(4, 0, 0, 0, 110, 2, "ltkBG")}));
}

TEST(ConversionTest, ReadingsComeOutOldestFirstWhateverTheOrderReceived) {
  struct TCase {
    const char* Name;
    std::vector<int> Days;
  };
  const TCase cases[] = {
      {"newest first, as meters send", {3, 2, 1}},
      {"two oldest first", {1, 2}},
      {"three oldest first", {1, 2, 3}},
      {"one out of place", {3, 1, 2}},
  };
  for (const TCase& c : cases) {
    TBytesList packets;
    for (const int day : c.Days) packets.push_back(GlucoseAt(day));
    TCP210xGlucoseList list;
    list.LoadFromBytes(packets, 0);
    QStringList expected;
    for (int day = 1; day <= static_cast<int>(c.Days.size()); ++day)
      expected << QStringLiteral("0%1").arg(day);
    EXPECT_EQ(Days(list), expected) << c.Name;
  }
}

TEST(ConversionTest, ProgressCountsThePacketsAndConvertedComesOnce) {
  TCP210xGlucoseList list;
  QStringList events;
  list.SetOnProgress([&](bool ATotal, std::int64_t AValue) {
    events << QStringLiteral("%1:%2").arg(ATotal).arg(AValue);
  });
  list.SetOnConverted([&] { events << "converted"; });
  list.LoadFromBytes({GlucoseAt(3), GlucoseAt(2), GlucoseAt(1)}, 0);
  // First comes the total, 3 packets, flagged 1. Then each converted packet counts up, flagged 0,
  // and converted fires once after all of them.
  EXPECT_EQ(events.join(' '), "1:3 0:1 0:2 0:3 converted");
  events.clear();
  // An empty load still reports a total of 0, fires converted and leaves none of the three earlier
  // readings.
  list.LoadFromBytes({}, 0);
  EXPECT_EQ(events.join(' '), "1:0 converted");
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(ConversionTest, ARecordWithoutARealDateIsLeftOutAndTheRestKept) {
  TLogCapture log;
  F::TReading monthZero = At(0, 1);
  F::TReading february31 = At(2, 31);
  TCP210xGlucoseList list;
  list.LoadFromBytes({GlucoseAt(3, 300), F::Record(0x53, 0x30, monthZero),
                      F::Record(0x53, 0x30, february31), GlucoseAt(1, 100)},
                     0);
  // Records are counted from 1 in the received order: month 0 is record 2 and 31 February is
  // record 3. Both are logged and skipped, and days 1 and 3 remain.
  EXPECT_EQ(Days(list), (QStringList{"01", "03"}));
  EXPECT_TRUE(
      log.Contains("Record 3 of 4 is left out: Measurement date 2016-02-31 08:07 does not exist"));
  EXPECT_TRUE(
      log.Contains("Record 2 of 4 is left out: Measurement date 2016-00-01 08:07 does not exist"));
}

TEST(ConversionTest, AShortPacketFailsTheConversionAndKeepsTheReadingsBefore) {
  TCP210xGlucoseList list;
  list.LoadFromBytes({GlucoseAt(1)}, 0);
  int converted = 0;
  // Set after the first load, so only the failing load can count.
  list.SetOnConverted([&] { ++converted; });
  TBytes shortPacket = GlucoseAt(2);
  shortPacket.resize(18);
  try {
    // GlucoseAt(3) would convert, but the 18-byte packet aborts the whole load. Neither its
    // reading nor the callback comes through, and the earlier day 1 stays.
    list.LoadFromBytes({GlucoseAt(3), shortPacket}, 0);
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "ABytes Length is shoter then TQX62Measure");
  }
  EXPECT_EQ(Days(list), QStringList{"01"});
  EXPECT_EQ(converted, 0);

  TCP210xHbA1cList hba1c;
  // The HbA1c converter also throws on a glucose frame.
  EXPECT_THROW(hba1c.LoadFromBytes({GlucoseAt(1)}, 0), Exception);
}

// A block-read reply: 13 bytes, the block count, then two 8-byte slots per 16-byte block.
TBytes NfcReply(int AOffset, std::uint8_t ABlocks, const std::vector<TBytes>& ASlots) {
  // AOffset extra filler bytes come first, so with offset 1 the block count sits at index 14
  // instead of 13.
  TBytes reply(static_cast<std::size_t>(AOffset) + 13, 0x06);
  reply.push_back(ABlocks);
  for (const TBytes& slot : ASlots) reply.insert(reply.end(), slot.begin(), slot.end());
  return reply;
}

TBytes Slot(int ADay, int AValue, int AEvent = 0, int AMonth = 3) {
  // Eight bytes: a leading 16, month, day, hour, minute, the value's high byte then low byte, and
  // the event; 101 becomes 00h 65h.
  return Bytes({16, AMonth, ADay, 8, 7, AValue >> 8, AValue & 0xFF, AEvent});
}

TEST(ConversionTest, NfcRepliesBecomeReadings) {
  TLogCapture log;
  const TBytes empty = Bytes({0, 0, 0, 0, 0, 0, 0, 0});
  struct TCase {
    const char* Name;
    int Offset;
    TBytesList Replies;
    QStringList Values;
  };
  const TCase cases[] = {
      {"an empty slot ends its reply",
       0,
       {NfcReply(0, 2, {Slot(1, 101), Slot(2, 102), empty, Slot(4, 104)})},
       {"101", "102"}},
      {"a SIC4310 reply starts one byte later",
       1,
       {NfcReply(1, 1, {Slot(1, 101, 16), Slot(2, 102)})},
       {"101", "102"}},
      {"a slot past the reply's end is not read",
       0,
       {NfcReply(0, 2, {Slot(1, 101), Bytes({16, 3, 2})})},
       {"101"}},
      {"a slot without a real date is left out",
       0,
       {NfcReply(0, 2, {Slot(1, 101), Slot(31, 102, 0, 2), Slot(3, 103)})},
       {"101", "103"}},
      {"readings of several replies come out oldest first",
       0,
       {NfcReply(0, 1, {Slot(5, 105), Slot(6, 106)}), NfcReply(0, 1, {Slot(1, 101), Slot(2, 102)})},
       {"101", "102", "105", "106"}},
      {"a reply without a block count", 0, {Bytes({1, 2, 3})}, {}},
  };
  for (const TCase& c : cases) {
    TKestrelGlucoseList list;
    list.LoadFromBytes(c.Replies, c.Offset);
    QStringList values;
    for (int i = 0; i < list.GetCount(); ++i) values << list.GetDatas(i).GetString("Value");
    EXPECT_EQ(values, c.Values) << c.Name;
  }
  TKestrelGlucoseList list;
  // With offset 1 the event byte still lands as Event=16, so the slot is read from the shifted
  // position.
  list.LoadFromBytes({NfcReply(1, 1, {Slot(1, 101, 16)})}, 1);
  EXPECT_EQ(list.GetDatas(0).Lines(),
            (QStringList{"Date=2016-03-01 08:07:00.000", "Value=101", "Event=16"}));
  EXPECT_TRUE(log.Contains("LoadFromBytes.Exception"));
  // This comes from the case with a 3-byte second slot. Two blocks promise 4 slots, and the
  // truncated slot starts at 13 + 1 + 8 = 22. The error is logged rather than thrown, and the
  // first reading is kept.
  EXPECT_TRUE(log.Contains("ABytes[0/0], LBlockDataCnt[2, 4], IdxMeasure22, BlockCnt: 2"));
}

TEST(ConversionTest, LastValuesOfAConvertedDownload) {
  F::TReading first = At(3, 5);
  first.Value = 1234, first.Event = 3;
  F::TReading second = At(3, 6, 9, 0);
  second.Value = 95, second.Event = 12;
  TCP210xGlucoseList list;
  list.LoadFromBytes({F::Record(0x53, 0x30, second), F::Record(0x53, 0x30, first)}, 0);
  // Each reading gives yyyymmddhhmm, a three-digit value and a two-digit event, oldest first and
  // joined by commas. 95 with event 12 ends in 09512; 1234 with event 3 ends in 99903.
  EXPECT_EQ(list.LastValues(), "20160305080799903,20160306090009512");
}

TEST(ConversionTest, TheFactoryPicksTheConverterByModelAndLink) {
  using enum TOvoModel;
  using enum TDvcChipset;
  const auto kind = [](TOvoModel AModel, TDvcChipset ADrv) {
    // Build returns the converter for a model and a link chipset; the casts map its type to a
    // short name.
    const IMeasurementListPtr list = TMeasurementListFactory::Build(AModel, ADrv);
    if (dynamic_cast<TKestrelGlucoseList*>(list.get())) return "nfc";
    if (dynamic_cast<TCP210xGlucoseList*>(list.get())) return "glucose";
    if (dynamic_cast<TCP210xHbA1cList*>(list.get())) return "hba1c";
    if (dynamic_cast<TCP210xMeskoList*>(list.get())) return "lipid";
    return "?";
  };
  EXPECT_STREQ(kind(QX23, dcFelica), "nfc");
  EXPECT_STREQ(kind(QX70, dcSIC4310), "nfc");
  EXPECT_STREQ(kind(QX23, dcCP210x), "glucose");
  EXPECT_STREQ(kind(WT12, dcNone), "hba1c");
  EXPECT_STREQ(kind(RV12, dcCP210x), "lipid");
  try {
    // QX70 gets the NFC converter above but has none for a CP210x link, so it throws with both
    // names in the message.
    TMeasurementListFactory::Build(QX70, dcCP210x);
    ADD_FAILURE();
  } catch (const EMatchedMeasurementListNotExists& E) {
    EXPECT_EQ(E.Message(), "QX70, dcCP210x matched measurements list is not exists");
  }
  // QX62 on Felica also fails, caught as EMeasurementListFactory.
  EXPECT_THROW(TMeasurementListFactory::Build(QX62, dcFelica), EMeasurementListFactory);
}

}  // namespace
