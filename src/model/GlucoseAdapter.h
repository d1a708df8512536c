#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "foundation/DateTime.h"
#include "model/DBRecords.h"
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

// The readings stored for one user, loaded with the user when the source is made.
class TGlucoseDbAdater : public IGlucoseAdater {
 public:
  // Loads the user with its readings from the database service, of each reading what a source
  // shows (date, value, event); a user id without a row gives an empty source.
  explicit TGlucoseDbAdater(int AUserID);
  ~TGlucoseDbAdater() override { UserDestroy(); }

  int GetCount() const override { return static_cast<int>(FShown.size()); }
  int GetValue(int AIndex) const override { return Shown(AIndex).Value; }
  int GetEvent(int AIndex) const override { return Shown(AIndex).Event; }
  TDateTime GetDateTime(int AIndex) const override { return Shown(AIndex).Time; }
  QString GetDate(int AIndex) const override;
  TGlucoseSourceKind Kind() const override { return TGlucoseSourceKind::gskStored; }

  const TUser* User() const { return FUser.get(); }
  void UserDestroy();

 private:
  // What every view reads of every reading, side by side: the views run through all of them
  // on each new set, and the readings themselves lie scattered over the heap.
  struct TShownReading {
    TDateTime Time;
    int Value;
    int Event;
  };
  const TShownReading& Shown(int AIndex) const;

  std::unique_ptr<TUser> FUser;
  std::vector<TShownReading> FShown;
};
