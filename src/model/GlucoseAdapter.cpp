/*
 * Gives the views glucose readings in ascending time order, taken either from a meter's packet
 * list or from a user's stored readings. Each adapter builds its order once, at construction. It
 * then maps a view index to the source's own row. An index out of bounds raises
 * EArgumentOutOfRangeException.
 */
#include "model/GlucoseAdapter.h"

#include <algorithm>

#include "foundation/Exceptions.h"
#include "foundation/TextDate.h"
#include "model/DB.h"

namespace {

[[noreturn]] void OutOfRange(int AIndex) {
  throw EArgumentOutOfRangeException(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
}

const QString DateKey = QStringLiteral("Date");

}  // namespace

TGlucosePacketAdater::TGlucosePacketAdater(IMeasurementListPtr APackets)
    : FList(std::move(APackets)) {
  const int count = FList ? FList->GetCount() : 0;
  FOrder.reserve(static_cast<std::size_t>(count));
  // A null list gives no entries. Because the sort is stable, readings with the same time keep
  // their list order.
  for (int i = 0; i < count; ++i)
    FOrder.push_back(TEntry{i, FList->GetDatas(i).GetDateTime(DateKey)});
  // A meter that sent two frames oldest first leaves its list newest first; the views want
  // ascending time whatever the list holds.
  std::stable_sort(FOrder.begin(), FOrder.end(),
                   [](const TEntry& A, const TEntry& B) { return A.Time < B.Time; });
}

const TGlucosePacketAdater::TEntry& TGlucosePacketAdater::At(int AIndex) const {
  if (AIndex < 0 || AIndex >= GetCount()) OutOfRange(AIndex);
  return FOrder[static_cast<std::size_t>(AIndex)];
}

int TGlucosePacketAdater::GetValue(int AIndex) const {
  // The view index is first turned into the list index kept in FOrder.
  return FList->GetDatas(At(AIndex).Index).GetInteger(QStringLiteral("Value"));
}

int TGlucosePacketAdater::GetEvent(int AIndex) const {
  return FList->GetDatas(At(AIndex).Index).GetInteger(QStringLiteral("Event"));
}

QString TGlucosePacketAdater::GetDate(int AIndex) const {
  return FList->GetDatas(At(AIndex).Index).GetString(DateKey);
}

// A user whose readings cannot be read shows as an empty list.
TGlucoseDbAdater::TGlucoseDbAdater(int AUserID)
    : TGlucoseDbAdater(DB().ReadUserReadings(AUserID).value_or(TDB::TUserReadings())) {}

TGlucoseDbAdater::TGlucoseDbAdater(TDB::TUserReadings AReadings) {
  const std::vector<std::size_t> order = TDB::UserGlucoseSort(AReadings);
  // All the date texts arrive in one string, and each row names its slice by offset and length.
  // The string is moved here once, and GetDate cuts the slice again.
  FDates = std::move(AReadings.Dates);
  FShown.reserve(order.size());
  for (const std::size_t at : order) {
    const TDB::TUserReadings::TRow& row = AReadings.Rows[at];
    // The readings whose date does not parse stand last and read as a reading reads its own date.
    const TDateTime time =
        row.Dated ? row.Time : IsoStrToDateTime(FDates.mid(row.DateAt, row.DateLength));
    FShown.push_back(TShownReading{time, row.Value, row.Event, row.DateAt, row.DateLength});
  }
}

const TGlucoseDbAdater::TShownReading& TGlucoseDbAdater::Shown(int AIndex) const {
  if (AIndex < 0 || AIndex >= GetCount()) OutOfRange(AIndex);
  return FShown[static_cast<std::size_t>(AIndex)];
}

QString TGlucoseDbAdater::GetDate(int AIndex) const {
  const TShownReading& reading = Shown(AIndex);
  return FDates.mid(reading.DateAt, reading.DateLength);
}
