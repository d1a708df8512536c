#include "model/GlucoseAdapter.h"

#include <algorithm>

#include "foundation/Exceptions.h"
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
  return FList->GetDatas(At(AIndex).Index).GetInteger(QStringLiteral("Value"));
}

int TGlucosePacketAdater::GetEvent(int AIndex) const {
  return FList->GetDatas(At(AIndex).Index).GetInteger(QStringLiteral("Event"));
}

QString TGlucosePacketAdater::GetDate(int AIndex) const {
  return FList->GetDatas(At(AIndex).Index).GetString(DateKey);
}

TGlucoseDbAdater::TGlucoseDbAdater(int AUserID) {
  FUser = DB().LoadUserForReadingSource(AUserID);
  if (!FUser) return;
  TObjectList<TGlucose>& readings = FUser->Glucoses();
  FTimes = TDB::UserGlucoseSort(readings);
  // The readings whose date does not parse stand last and read as the reading reads itself.
  for (std::size_t i = FTimes.size(); i < readings.size(); ++i)
    FTimes.push_back(readings[i]->GetDateTime());
}

void TGlucoseDbAdater::UserDestroy() {
  FTimes.clear();
  FUser.reset();
}

const TGlucose& TGlucoseDbAdater::Reading(int AIndex) const {
  if (AIndex < 0 || AIndex >= GetCount()) OutOfRange(AIndex);
  return *FUser->Glucoses()[static_cast<std::size_t>(AIndex)];
}

TDateTime TGlucoseDbAdater::GetDateTime(int AIndex) const {
  if (AIndex < 0 || AIndex >= GetCount()) OutOfRange(AIndex);
  return FTimes[static_cast<std::size_t>(AIndex)];
}
