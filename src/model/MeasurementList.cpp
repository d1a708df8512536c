/*
 * Turns raw packets into the list of readings. LoadFromBytes resets the date bookkeeping and has
 * the subclass's Convert fill a fresh vector through Append. Append records each date in FDates
 * and flags FNeedSort when a date goes backwards. LoadFromBytes then reorders by those dates,
 * swaps the result in and calls FOnConverted. LastValues reads the newest readings back as a
 * compact summary.
 */
#include "model/MeasurementList.h"

#include <algorithm>
#include <numeric>

#include "foundation/Exceptions.h"
#include "foundation/Format.h"

const TStringList& TMeasurementList::GetDatas(int AIndex) const {
  if (AIndex < 0 || AIndex >= GetCount())
    throw EArgumentOutOfRangeException(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  return FDatas[static_cast<std::size_t>(AIndex)];
}

void TMeasurementList::LoadFromBytes(const TBytesList& ABytes, int AOffSet) {
  FNeedSort = false;
  FDates.clear();
  TDatas fresh;
  Convert(ABytes, AOffSet, fresh);
  if (FNeedSort) {
    std::vector<std::size_t> order(fresh.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorting indexes keeps FDates and the readings aligned. The stable sort keeps readings with
    // equal dates in the order Convert produced them.
    std::stable_sort(order.begin(), order.end(),
                     [this](std::size_t A, std::size_t B) { return FDates[A] < FDates[B]; });
    TDatas sorted;
    sorted.reserve(fresh.size());
    for (const std::size_t i : order) sorted.push_back(std::move(fresh[i]));
    fresh = std::move(sorted);
  }
  // FDates is needed only during one conversion, so it is emptied once the readings are in place.
  FDates.clear();
  FDatas = std::move(fresh);
  if (FOnConverted) FOnConverted();
}

void TMeasurementList::Append(TDateTime ADate, TStringList AReading, TDatas& AInto) {
  // Only a date earlier than the one before it sets the flag, so an ordered conversion skips the
  // sort. Dates 1, 3, 2 set it at the third.
  if (!FDates.empty() && ADate < FDates.back()) FNeedSort = true;
  FDates.push_back(ADate);
  AInto.push_back(std::move(AReading));
}

QString TMeasurementList::LastValues() const {
  // With 3 readings, first is 0 and all are shown; with 12, first is 7 and readings 7 to 11
  // appear.
  const int first = std::max(0, GetCount() - 5);
  QStringList items;
  for (int i = first; i < GetCount(); ++i) {
    const TStringList& reading = FDatas[static_cast<std::size_t>(i)];
    int y, m, d, h, n, s, z;
    reading.GetDateTime(QStringLiteral("Date")).Decode(y, m, d, h, n, s, z);
    items << Format(QStringLiteral("%.4d%.2d%.2d%.2d%.2d%.3d%.2d"),
                    {y, m, d, h, n, std::min(reading.GetInteger(QStringLiteral("Value")), 999),
                     reading.GetInteger(QStringLiteral("Event"))});
  }
  return items.join(QLatin1Char(','));
}
