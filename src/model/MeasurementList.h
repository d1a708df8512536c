#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/DateTime.h"
#include "foundation/StringList.h"
#include "foundation/Types.h"

// The decoded readings of one transfer: one name=value list per reading ("Date", "Value",
// "Event", and the meter family's own fields), oldest first.
class IMeasurementList {
 public:
  virtual ~IMeasurementList() = default;

  virtual const TStringList& GetDatas(int AIndex) const = 0;
  virtual int GetCount() const = 0;
  virtual TProcProgress GetOnProgress() const = 0;
  virtual void SetOnProgress(TProcProgress AValue) = 0;
  virtual std::function<void()> GetOnConverted() const = 0;
  virtual void SetOnConverted(std::function<void()> AValue) = 0;
  // Replaces the readings by the conversion of the raw packets; AOffSet is where the payload
  // starts in each packet (1 for SIC4310 replies, else 0).
  virtual void LoadFromBytes(const TBytesList& ABytes, int AOffSet) = 0;
  // The newest five readings as "YYYYMMDDHHNN" + value (3 digits, at most 999) + event
  // (2 digits), oldest first, joined by ",".
  virtual QString LastValues() const = 0;
};

using IMeasurementListPtr = std::shared_ptr<IMeasurementList>;

// The readings and their bookkeeping; a concrete list adds the conversion of its meter family.
class TMeasurementList : public IMeasurementList {
 public:
  using TDatas = std::vector<TStringList>;

  const TStringList& GetDatas(int AIndex) const override;
  int GetCount() const override { return static_cast<int>(FDatas.size()); }
  TProcProgress GetOnProgress() const override { return FOnProgress; }
  void SetOnProgress(TProcProgress AValue) override { FOnProgress = std::move(AValue); }
  std::function<void()> GetOnConverted() const override { return FOnConverted; }
  void SetOnConverted(std::function<void()> AValue) override { FOnConverted = std::move(AValue); }

  // Converts into a fresh list and takes it over only when the whole conversion succeeded: a
  // failure raises and leaves the readings of before untouched.
  void LoadFromBytes(const TBytesList& ABytes, int AOffSet) override;
  QString LastValues() const override;

  // Readings made elsewhere (tests, a list rebuilt from stored rows).
  void Assign(TDatas ADatas) { FDatas = std::move(ADatas); }

 protected:
  // Appends the readings of ABytes to AInto, each through Append.
  virtual void Convert(const TBytesList& ABytes, int AOffSet, TDatas& AInto) = 0;
  // Appends one reading dated ADate; readings that come out of order are sorted by their dates
  // once the conversion is done.
  void Append(TDateTime ADate, TStringList AReading, TDatas& AInto);
  void Progress(bool ATotal, std::int64_t AValue) const {
    if (FOnProgress) FOnProgress(ATotal, AValue);
  }

 private:
  // The dates of the readings converted so far, so that a sort reads no date text.
  std::vector<TDateTime> FDates;
  bool FNeedSort = false;
  std::function<void()> FOnConverted;
  TDatas FDatas;
  TProcProgress FOnProgress;
};
