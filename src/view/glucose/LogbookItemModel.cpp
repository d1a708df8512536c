#include "view/glucose/LogbookItemModel.h"

#include <QColor>
#include <algorithm>

#include "viewmodel/VmGlucoseLogbook.h"

namespace {

// Rows and groups of the tree: a group row has no parent; a reading row's parent is its group.
constexpr quintptr GroupRow = 0;

const QColor HypoColour(0x1A, 0x6C, 0xD2);   // #FF1A6CD2
const QColor HyperColour(0xFA, 0x55, 0x35);  // #FFFA5535

}  // namespace

TLogbookItemModel::TLogbookItemModel(const TvmGlucoseLogbook& AVm, QObject* AParent)
    : QAbstractItemModel(AParent), FVm(AVm) {
  FEventIcons[0] = QIcon(QStringLiteral(":/glucose/premeal.svg"));
  FEventIcons[1] = QIcon(QStringLiteral(":/glucose/postmeal.svg"));
  FEventIcons[2] = QIcon(QStringLiteral(":/glucose/cs.svg"));
}

void TLogbookItemModel::Load() {
  beginResetModel();
  Rebuild();
  endResetModel();
}

void TLogbookItemModel::CellsChanged() {
  // Group texts depend on the cells too: the same rows, written anew.
  Load();
}

void TLogbookItemModel::SetPatterns(const QString& AHypo, const QString& AHyper) {
  FHypo.setPattern(AHypo);
  FHyper.setPattern(AHyper);
  if (FFilters[fiHypo] || FFilters[fiHyper])
    Load();
  else if (!FGroups.empty())
    emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

void TLogbookItemModel::SetGroupColumn(int AColumn) {
  if (AColumn == FGroupColumn) return;
  FGroupColumn = AColumn;
  Load();
}

void TLogbookItemModel::SetFilter(TFilter AFilter, bool AActive) {
  if (FFilters[AFilter] == AActive) return;
  FFilters[AFilter] = AActive;
  Load();
}

void TLogbookItemModel::sort(int AColumn, Qt::SortOrder AOrder) {
  FSortColumn = AColumn;
  FSortOrder = AOrder;
  emit layoutAboutToBeChanged();
  const QModelIndexList before = persistentIndexList();
  std::vector<int> readings;
  for (const QModelIndex& i : before) readings.push_back(ReadingOf(i));
  Rebuild();
  QModelIndexList after;
  for (std::size_t i = 0; i < readings.size(); ++i)
    after << (readings[i] >= 0 ? IndexOfReading(readings[i])
                                     .siblingAtColumn(before[static_cast<qsizetype>(i)].column())
                               : QModelIndex());
  changePersistentIndexList(before, after);
  emit layoutChanged();
}

// One row per reading that passes the filters, in its group, in the header's order. The set is
// oldest first, so readings of one day follow each other.
void TLogbookItemModel::Rebuild() {
  FGroups.clear();
  const int count = FVm.GetCount();
  FPlaces.assign(static_cast<std::size_t>(count), {-1, -1});
  std::vector<int> rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    if (Passes(i)) rows.push_back(i);
  if (FSortColumn >= 0) {
    std::stable_sort(rows.begin(), rows.end(), [this](int A, int B) {
      const double a = SortKey(A, FSortColumn), b = SortKey(B, FSortColumn);
      return FSortOrder == Qt::AscendingOrder ? a < b : b < a;
    });
  }
  if (FGroupColumn < 0) {
    FGroups.push_back({-1, std::move(rows)});
  } else {
    QHash<QString, int> byText;
    for (const int i : rows) {
      // A day's text is a function of the day: group by the number, name by the text.
      const QString key = FGroupColumn == GridDate ? QString::number(SortKey(i, GridDate))
                                                   : CellText(i, FGroupColumn);
      auto it = byText.find(key);
      if (it == byText.end()) {
        it = byText.insert(key, static_cast<int>(FGroups.size()));
        FGroups.push_back({i, {}});
      }
      FGroups[static_cast<std::size_t>(*it)].Rows.push_back(i);
    }
    // Newest day first; other groups in the order of their cells.
    const bool descending = FGroupColumn == GridDate;
    std::stable_sort(FGroups.begin(), FGroups.end(), [&](const TGroup& A, const TGroup& B) {
      const double a = SortKey(A.First, FGroupColumn), b = SortKey(B.First, FGroupColumn);
      return descending ? b < a : a < b;
    });
  }
  for (std::size_t g = 0; g < FGroups.size(); ++g)
    for (std::size_t r = 0; r < FGroups[g].Rows.size(); ++r)
      FPlaces[static_cast<std::size_t>(FGroups[g].Rows[r])] = {static_cast<int>(g),
                                                               static_cast<int>(r)};
}

bool TLogbookItemModel::Passes(int AIdx) const {
  const bool valueFilter = FFilters[fiHypo] || FFilters[fiHyper];
  if (valueFilter) {
    const QString text = FVm.GetValueStr(AIdx);
    const bool hit = (FFilters[fiHypo] && FHypo.match(text).hasMatch()) ||
                     (FFilters[fiHyper] && FHyper.match(text).hasMatch());
    if (!hit) return false;
  }
  const bool eventFilter = FFilters[fiPreMeal] || FFilters[fiPostMeal] || FFilters[fiCs];
  if (eventFilter) {
    const int event = FVm.GetEvent(AIdx);
    return (FFilters[fiPreMeal] && event == TvmGlucoseLogbook::GetEventPreMeal()) ||
           (FFilters[fiPostMeal] && event == TvmGlucoseLogbook::GetEventPostMeal()) ||
           (FFilters[fiCs] && event == TvmGlucoseLogbook::GetEventCs());
  }
  return true;
}

double TLogbookItemModel::SortKey(int AIdx, int AColumn) const {
  switch (AColumn) {
    case GridDate:
      return FVm.GetDate(AIdx).Value();
    case GridTime:
      return static_cast<double>(FVm.GetDateTime(AIdx).TimeOf().ToMilliseconds() %
                                 TDateTime::MSecsPerDay);
    case GridEvent:
      return FVm.GetEvent(AIdx);
    case GridGlucose:
      return FVm.GetValue(AIdx);
    default:
      return AIdx;
  }
}

QString TLogbookItemModel::CellText(int AIdx, int AColumn) const {
  switch (AColumn) {
    case GridIndex:
      return QString::number(AIdx);
    case GridDate:
      return FVm.GetDateStr(AIdx);
    case GridTime:
      return FVm.GetTimeStr(AIdx);
    case GridEvent:
      return QString::number(FVm.GetEvent(AIdx));
    case GridGlucose:
      return FVm.GetValueStr(AIdx);
    default:
      return QString();
  }
}

QVariant TLogbookItemModel::CellColour(int AIdx) const {
  const QString text = FVm.GetValueStr(AIdx);
  if (!FHypo.pattern().isEmpty() && FHypo.match(text).hasMatch()) return HypoColour;
  if (!FHyper.pattern().isEmpty() && FHyper.match(text).hasMatch()) return HyperColour;
  return {};
}

QModelIndex TLogbookItemModel::IndexOfReading(int AIdx) const {
  if (AIdx < 0 || AIdx >= static_cast<int>(FPlaces.size())) return {};
  const auto [group, row] = FPlaces[static_cast<std::size_t>(AIdx)];
  if (group < 0) return {};
  return Grouped() ? createIndex(row, 0, static_cast<quintptr>(group) + 1)
                   : createIndex(row, 0, GroupRow);
}

int TLogbookItemModel::ReadingOf(const QModelIndex& AIndex) const {
  if (!AIndex.isValid()) return -1;
  if (Grouped()) {
    if (AIndex.internalId() == GroupRow) return -1;
    return FGroups[AIndex.internalId() - 1].Rows[static_cast<std::size_t>(AIndex.row())];
  }
  return FGroups.empty() ? -1 : FGroups.front().Rows[static_cast<std::size_t>(AIndex.row())];
}

QModelIndex TLogbookItemModel::index(int ARow, int AColumn, const QModelIndex& AParent) const {
  if (!hasIndex(ARow, AColumn, AParent)) return {};
  if (AParent.isValid())
    return createIndex(ARow, AColumn, static_cast<quintptr>(AParent.row()) + 1);
  return createIndex(ARow, AColumn, GroupRow);
}

QModelIndex TLogbookItemModel::parent(const QModelIndex& AChild) const {
  if (!AChild.isValid() || !Grouped() || AChild.internalId() == GroupRow) return {};
  return createIndex(static_cast<int>(AChild.internalId() - 1), 0, GroupRow);
}

int TLogbookItemModel::rowCount(const QModelIndex& AParent) const {
  if (!AParent.isValid()) {
    if (Grouped()) return GroupCount();
    return FGroups.empty() ? 0 : static_cast<int>(FGroups.front().Rows.size());
  }
  if (!Grouped() || AParent.internalId() != GroupRow || AParent.column() != 0) return 0;
  return static_cast<int>(FGroups[static_cast<std::size_t>(AParent.row())].Rows.size());
}

int TLogbookItemModel::columnCount(const QModelIndex&) const {
  return ColumnCount;
}

QVariant TLogbookItemModel::data(const QModelIndex& AIndex, int ARole) const {
  if (!AIndex.isValid()) return {};
  const int reading = ReadingOf(AIndex);
  if (reading < 0) {
    // A group row: "${groupValue}: ${rowCount}" across the row.
    if (ARole != Qt::DisplayRole || AIndex.column() != 0) return {};
    const TGroup& group = FGroups[static_cast<std::size_t>(AIndex.row())];
    return QStringLiteral("%1: %2").arg(CellText(group.First, FGroupColumn)).arg(group.Rows.size());
  }
  const int column = AIndex.column();
  switch (ARole) {
    case Qt::DisplayRole:
      return column == GridEvent ? QVariant() : QVariant(CellText(reading, column));
    case Qt::DecorationRole:
      if (column != GridEvent) return {};
      switch (FVm.GetEvent(reading)) {
        case TvmGlucoseLogbook::GetEventPreMeal():
          return FEventIcons[0];
        case TvmGlucoseLogbook::GetEventPostMeal():
          return FEventIcons[1];
        case TvmGlucoseLogbook::GetEventCs():
          return FEventIcons[2];
        default:
          return {};
      }
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(column == GridGlucose || column == GridEvent
                                     ? Qt::AlignCenter
                                     : Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ForegroundRole:
      return column == GridGlucose ? CellColour(reading) : QVariant();
    case Qt::UserRole:
      return reading;
    default:
      return {};
  }
}

QVariant TLogbookItemModel::headerData(int ASection, Qt::Orientation AOrientation,
                                       int ARole) const {
  if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole) return {};
  return FCaptions.value(ASection);
}
