#pragma once

#include "device/DeviceTypes.h"
#include "device/OvoModel.h"
#include "device/SerialRecords.h"
#include "foundation/Exceptions.h"
#include "model/MeasurementList.h"

TK_DECLARE_EXCEPTION(EMeasurementListFactory, Exception);
TK_DECLARE_EXCEPTION(EMatchedMeasurementListNotExists, EMeasurementListFactory);

// The readings of serial record frames, one frame per packet. The meter sends its newest record
// first, so the packets are read from the last to the first and such a download needs no sort.
// A packet too short for its record fails the whole conversion; a record whose date does not
// exist is left out with a log line and the rest of the download is kept.
template <typename TRecord>
class TCP210xRecordList : public TMeasurementList {
 protected:
  void Convert(const TBytesList& ABytes, int AOffSet, TDatas& AInto) override;
  // Writes the record's keys after "Date".
  virtual void WriteReading(const TRecord& ARecord, TStringList& AReading) const = 0;
};

extern template class TCP210xRecordList<TQX62Measure>;
extern template class TCP210xRecordList<TWT12Measure>;
extern template class TCP210xRecordList<TPlenorMeasure>;

// Glucose meters: "Date", "Value", "Event", "Temp".
class TCP210xGlucoseList final : public TCP210xRecordList<TQX62Measure> {
 protected:
  void WriteReading(const TQX62Measure& ARecord, TStringList& AReading) const override;
};

// HbA1c analysers: "Date", "Value", for record models 42h and 43h "DataReference" and, when that
// is 4, "ValueSE"; then "Event", "BarCode".
class TCP210xHbA1cList final : public TCP210xRecordList<TWT12Measure> {
 protected:
  void WriteReading(const TWT12Measure& ARecord, TStringList& AReading) const override;
};

// Lipid analysers: "Date", "TotalCholesterol", "Triglycerides", "HDLCholesterol",
// "BloodGlucose", "Event", "TestedKind".
class TCP210xMeskoList final : public TCP210xRecordList<TPlenorMeasure> {
 protected:
  void WriteReading(const TPlenorMeasure& ARecord, TStringList& AReading) const override;
};

// NFC meters: each packet is a block-read reply holding 8-byte reading slots (YY MM DD hh mm,
// value word, event) from AOffSet + 14. The first empty slot (date bytes all zero) ends the
// reply's readings; a slot whose date does not exist is left out with a log line.
class TKestrelGlucoseList final : public TMeasurementList {
 protected:
  void Convert(const TBytesList& ABytes, int AOffSet, TDatas& AInto) override;

 private:
  // The readings of reply AIndex (of 0..ALast), its payload from AOffSet.
  void ConvertReply(const TBytes& AReply, std::size_t AIndex, std::size_t ALast,
                    std::size_t AOffSet, TDatas& AInto);
};

// Picks the converter by meter model and link.
class TMeasurementListFactory {
 public:
  // Raises EMatchedMeasurementListNotExists when no converter fits.
  static IMeasurementListPtr Build(TOvoModel AModel, TDvcChipset AConnectedDrv);
};
