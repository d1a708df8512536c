#include "model/MeasurementList.h"

#include <algorithm>

#include "foundation/Exceptions.h"
#include "foundation/Format.h"

const TStringList& TMeasurementList::GetDatas(int AIndex) const {
  if (AIndex < 0 || AIndex >= GetCount())
    throw EArgumentOutOfRangeException(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  return FDatas[static_cast<std::size_t>(AIndex)];
}

void TMeasurementList::LoadFromBytes(const TBytesList& ABytes, int AOffSet) {
  FNeedSort = false;
  TDatas fresh;
  Convert(ABytes, AOffSet, fresh);
  if (FNeedSort)
    std::stable_sort(fresh.begin(), fresh.end(), [](const TStringList& A, const TStringList& B) {
      return A.GetDateTime(QStringLiteral("Date")) < B.GetDateTime(QStringLiteral("Date"));
    });
  FDatas = std::move(fresh);
  if (FOnConverted) FOnConverted();
}

QString TMeasurementList::LastValues() const {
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
