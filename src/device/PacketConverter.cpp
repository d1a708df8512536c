/*
 * Converts downloaded reply bytes into dated readings, each a string list holding an ISO "Date"
 * and its record's fields, handed to Append. The serial lists decode one record per packet and
 * write its fields through the WriteReading of each list kind. The reader list walks the
 * fixed-size slots of each reply. Both report progress as a start carrying the packet count, then
 * one step per packet. The factory picks the list from the model and the connected link.
 */
#include "device/PacketConverter.h"

#include <algorithm>

#include "foundation/Format.h"
#include "foundation/Log.h"
#include "foundation/TextDate.h"

namespace {

// A reply slot is eight bytes: a five-byte date, a big-endian value at +5 and +6, and an event
// byte at +7. The block count sits 13 bytes past the offset, and the first slot starts right after
// it.
constexpr std::size_t SlotSize = 8;
constexpr std::size_t DateSize = 5;
constexpr std::size_t BlockCountOffset = 13;
constexpr std::size_t FirstSlotOffset = 14;

TStringList DatedReading(TDateTime ADate) {
  TStringList reading;
  reading.SetString(QStringLiteral("Date"), DateTimeToIsoStr(ADate));
  return reading;
}

bool SlotEmpty(const TBytes& AReply, std::size_t APosition) {
  return std::all_of(AReply.begin() + static_cast<std::ptrdiff_t>(APosition),
                     AReply.begin() + static_cast<std::ptrdiff_t>(APosition + DateSize),
                     [](std::uint8_t b) { return b == 0; });
}

void LogSlotError(const EMeasureDate& AError, const TBytes& AReply, std::size_t AIndex,
                  std::size_t ALast, std::size_t ASlot, std::size_t ASlotCount,
                  std::size_t APosition, std::size_t ABlocks) {
  if (!Log().Enabled()) return;
  Log().Error(QStringLiteral("LoadFromBytes.Exception"));
  Log().Error(AError.Message());
  Log().Error(QStringLiteral("ABytes[%d/%d], LBlockDataCnt[%d, %d], IdxMeasure%d, BlockCnt: %d"),
              {AIndex, ALast, ASlot, ASlotCount, APosition, ABlocks}, AReply);
  Log().Error(QStringLiteral("Date[%d]: %.2x"), {AIndex, AReply[APosition]});
  Log().Error(QStringLiteral("Value[%d]: %.2x %.2x"),
              {AIndex, AReply[APosition + 5], AReply[APosition + 6]});
  Log().Error(QStringLiteral("Event[%d]: %.2x"), {AIndex, AReply[APosition + 7]});
}

}  // namespace

void TKestrelGlucoseList::ConvertReply(const TBytes& AReply, std::size_t AIndex, std::size_t ALast,
                                       std::size_t AOffSet, TDatas& AInto) {
  // A reply too short to hold the block count reads as zero blocks and yields nothing. Each block
  // holds two slots: with offset 0 and 3 blocks, six slots are read at 14, 22, … 54, and the last
  // one needs a reply of at least 62 bytes.
  const std::size_t blocks =
      AReply.size() > AOffSet + BlockCountOffset ? AReply[AOffSet + BlockCountOffset] : 0;
  const std::size_t slotCount = 2 * blocks;
  std::size_t position = AOffSet + FirstSlotOffset;
  for (std::size_t slot = 1; slot <= slotCount; ++slot) {
    // The walk stops at the first slot that is cut short or whose five date bytes are all zero, so
    // no slot after it is read.
    if (position + SlotSize > AReply.size() || SlotEmpty(AReply, position)) return;
    try {
      const TDateTime date = MeterDateTime(AReply, position);
      TStringList reading = DatedReading(date);
      reading.SetInteger(QStringLiteral("Value"), BigEndianWord(AReply, position + 5));
      reading.SetInteger(QStringLiteral("Event"), AReply[position + 7]);
      Append(date, std::move(reading), AInto);
    } catch (const EMeasureDate& E) {
      LogSlotError(E, AReply, AIndex, ALast, slot, slotCount, position, blocks);
    }
    position += SlotSize;
  }
}

template <typename TRecord>
void TCP210xRecordList<TRecord>::Convert(const TBytesList& ABytes, int, TDatas& AInto) {
  const std::size_t count = ABytes.size();
  Progress(true, static_cast<std::int64_t>(count));
  for (std::size_t done = 1; done <= count; ++done) {
    // Packets are taken from last to first: with 3 packets, the first step converts packet 2, and
    // a failure there is logged as record 3 of 3.
    const TBytes& packet = ABytes[count - done];
    // LoadFrom sits outside the try, so only a date error raised while reading the decoded record
    // is caught here.
    const TRecord record = TRecord::LoadFrom(packet);
    try {
      const TDateTime date = record.MeasureDateTime();
      TStringList reading = DatedReading(date);
      WriteReading(record, reading);
      this->Append(date, std::move(reading), AInto);
    } catch (const EMeasureDate& E) {
      Log().Error(QStringLiteral("Record %d of %d is left out: %s"),
                  {count - done + 1, count, E.Message()}, packet);
    }
    Progress(false, static_cast<std::int64_t>(done));
  }
}

// The template is defined in this file, so other files can use it only with these three record
// types.
template class TCP210xRecordList<TQX62Measure>;
template class TCP210xRecordList<TWT12Measure>;
template class TCP210xRecordList<TPlenorMeasure>;

void TCP210xGlucoseList::WriteReading(const TQX62Measure& ARecord, TStringList& AReading) const {
  AReading.SetInteger(QStringLiteral("Value"), ARecord.Mesasure());
  AReading.SetInteger(QStringLiteral("Event"), ARecord.Event());
  AReading.SetInteger(QStringLiteral("Temp"), ARecord.Tempreature());
}

void TCP210xHbA1cList::WriteReading(const TWT12Measure& ARecord, TStringList& AReading) const {
  AReading.SetInteger(QStringLiteral("Value"), ARecord.Mesasurement());
  // DataReference is written only for records whose model byte is 0x42 or 0x43, and ValueSE only
  // when that reference is 4.
  if (ARecord.Model() == 0x42 || ARecord.Model() == 0x43) {
    AReading.SetInteger(QStringLiteral("DataReference"), ARecord.DataReference());
    if (ARecord.DataReference() == 4)
      AReading.SetInteger(QStringLiteral("ValueSE"), ARecord.MesasurementSE());
  }
  AReading.SetInteger(QStringLiteral("Event"), ARecord.Event());
  AReading.SetString(QStringLiteral("BarCode"), ARecord.BarCode());
}

void TCP210xMeskoList::WriteReading(const TPlenorMeasure& ARecord, TStringList& AReading) const {
  AReading.SetInteger(QStringLiteral("TotalCholesterol"), ARecord.TC());
  AReading.SetInteger(QStringLiteral("Triglycerides"), ARecord.TG());
  AReading.SetInteger(QStringLiteral("HDLCholesterol"), ARecord.HDL());
  AReading.SetInteger(QStringLiteral("BloodGlucose"), ARecord.Glucose());
  AReading.SetInteger(QStringLiteral("Event"), ARecord.Event());
  AReading.SetString(QStringLiteral("TestedKind"), PlenorTestedKindToStr(ARecord.TestedKind()));
}

void TKestrelGlucoseList::Convert(const TBytesList& ABytes, int AOffSet, TDatas& AInto) {
  // A negative offset raises before any progress is reported.
  if (AOffSet < 0)
    throw EArgumentOutOfRangeException(
        Format(QStringLiteral("Reply offset %d is negative"), {AOffSet}));
  const std::size_t count = ABytes.size();
  Progress(true, static_cast<std::int64_t>(count));
  for (std::size_t p = 0; p < count; ++p) {
    ConvertReply(ABytes[p], p, count - 1, static_cast<std::size_t>(AOffSet), AInto);
    Progress(false, static_cast<std::int64_t>(p + 1));
  }
}

IMeasurementListPtr TMeasurementListFactory::Build(TOvoModel AModel, TDvcChipset AConnectedDrv) {
  using enum TDvcChipset;
  // The order of the checks decides the list. QX23 is both an NFC and a serial meter model, so on
  // dcFelica it gets the reader list and on dcCP210x the serial glucose list. HbA1c and lipid
  // models get their lists whatever the link, and any other pair, such as QX70 on dcCP210x,
  // raises.
  if (NFCModels().Contains(AModel) && DvcChipsetIn(AConnectedDrv, {dcFelica, dcSIC4310}))
    return std::make_shared<TKestrelGlucoseList>();
  if (SerialMeterModels().Contains(AModel) && AConnectedDrv == dcCP210x)
    return std::make_shared<TCP210xGlucoseList>();
  if (HbA1cModels().Contains(AModel)) return std::make_shared<TCP210xHbA1cList>();
  if (LipidModels().Contains(AModel)) return std::make_shared<TCP210xMeskoList>();
  throw EMatchedMeasurementListNotExists(
      Format(QStringLiteral("%s, %s matched measurements list is not exists"),
             {OvoModelToStr(AModel), DvcChipsetToStr(AConnectedDrv)}));
}
