#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "foundation/DateTime.h"
#include "model/DB.h"
#include "model/MeasurementList.h"

// Where a reading set comes from: the meter just read, or the readings stored for a user.
enum class TGlucoseSourceKind { gskDevice, gskStored };

// One reading set, oldest first, as every glucose view reads it. Immutable after creation.
class IGlucoseAdater {
 public:
  virtual ~IGlucoseAdater() = default;
  virtual int GetCount() const = 0;
  // Whole mg/dL.
  virtual int GetValue(int AIndex) const = 0;
  virtual int GetEvent(int AIndex) const = 0;
  virtual TDateTime GetDateTime(int AIndex) const = 0;
  // The stored date text, unchanged.
  virtual QString GetDate(int AIndex) const = 0;
  virtual TGlucoseSourceKind Kind() const = 0;
};

using IGlucoseAdaterPtr = std::shared_ptr<IGlucoseAdater>;

// The readings of a download, over the measurement list it shares (and never changes).
class TGlucosePacketAdater : public IGlucoseAdater {
 public:
  explicit TGlucosePacketAdater(IMeasurementListPtr APackets);

  int GetCount() const override { return static_cast<int>(FOrder.size()); }
  int GetValue(int AIndex) const override;
  int GetEvent(int AIndex) const override;
  TDateTime GetDateTime(int AIndex) const override { return At(AIndex).Time; }
  QString GetDate(int AIndex) const override;
  TGlucoseSourceKind Kind() const override { return TGlucoseSourceKind::gskDevice; }

 private:
  struct TEntry {
    int Index;  // in the measurement list
    TDateTime Time;
  };
  const TEntry& At(int AIndex) const;

  IMeasurementListPtr FList;
  std::vector<TEntry> FOrder;
};

// The readings stored for one user, read when the source is made.
class TGlucoseDbAdater : public IGlucoseAdater {
 public:
  // Reads of each of the user's readings what a source shows (date, value, event) from the
  // database service; a user id without a row gives an empty source.
  explicit TGlucoseDbAdater(int AUserID);
  // The user's readings as the database service read them.
  explicit TGlucoseDbAdater(TDB::TUserReadings AReadings);

  int GetCount() const override { return static_cast<int>(FShown.size()); }
  int GetValue(int AIndex) const override { return Shown(AIndex).Value; }
  int GetEvent(int AIndex) const override { return Shown(AIndex).Event; }
  TDateTime GetDateTime(int AIndex) const override { return Shown(AIndex).Time; }
  QString GetDate(int AIndex) const override;
  TGlucoseSourceKind Kind() const override { return TGlucoseSourceKind::gskStored; }

 private:
  // What the views read of every reading, side by side: they run through all of them on each new
  // set. No record is kept of a reading, nor the user: a source holds tens of thousands of them.
  struct TShownReading {
    TDateTime Time;
    int Value;
    int Event;
    qsizetype DateAt;  // in FDates
    qsizetype DateLength;
  };
  const TShownReading& Shown(int AIndex) const;

  std::vector<TShownReading> FShown;
  // Every reading's date text, in the order read: one text rather than one for each.
  QString FDates;
};
