/*
 * A flat table model over the view model's readings. Rebuild filters readings through Passes,
 * sorts them stably by one column's SortKey, groups them, then Flatten lays out FRows, with a
 * header row per group when grouped. FMembers holds readings group after group. FGroups gives each
 * group's slice, key, first reading and row. FGroupOf and FRowOf map a reading to its group and
 * row, with -1 for filtered or folded readings. Each change of sort, filter, grouping or fold goes
 * through Relayout, which moves persistent indexes so selection follows readings; only Load
 * resets. FFolded remembers folds by sort key across rebuilds.
 */
#include "view/glucose/LogbookItemModel.h"

#include <QColor>
#include <algorithm>
#include <unordered_map>

#include "viewmodel/VmGlucoseLogbook.h"

namespace {

// Foreground colours for values matching the hypo or the hyper pattern.
const QColor HypoColour(0x1A, 0x6C, 0xD2);   // #FF1A6CD2
const QColor HyperColour(0xFA, 0x55, 0x35);  // #FFFA5535

}  // namespace

TLogbookItemModel::TLogbookItemModel(const TvmGlucoseLogbook& AVm, QObject* AParent)
    : QAbstractItemModel(AParent), FVm(AVm) {
  // The slots are pre-meal, post-meal and cs, the order that data() uses.
  FEventIcons[0] = QIcon(QStringLiteral(":/glucose/premeal.svg"));
  FEventIcons[1] = QIcon(QStringLiteral(":/glucose/postmeal.svg"));
  FEventIcons[2] = QIcon(QStringLiteral(":/glucose/cs.svg"));
}

// A reset drops every persistent index and forgets all folds, unlike the relayouts below.
void TLogbookItemModel::Load() {
  beginResetModel();
  FFolded.clear();
  Rebuild();
  endResetModel();
}

void TLogbookItemModel::CellsChanged() {
  // Group texts depend on the cells too: the same rows, written anew.
  Relayout([this] { Rebuild(); });
}

void TLogbookItemModel::SetPatterns(const QString& AHypo, const QString& AHyper) {
  PatternsAssign(AHypo, AHyper);
  // With a value filter on, new patterns can change which readings pass, so the rows are rebuilt.
  // Otherwise only colours change, and every cell is reported as changed.
  if (FFilters[fiHypo] || FFilters[fiHyper])
    Relayout([this] { Rebuild(); });
  else if (!FGroups.empty())
    emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

// Only sets the patterns and emits nothing. Load uses it just before the rows are rebuilt anyway.
void TLogbookItemModel::PatternsAssign(const QString& AHypo, const QString& AHyper) {
  FHypo.setPattern(AHypo);
  FHyper.setPattern(AHyper);
}

void TLogbookItemModel::SetGroupColumn(int AColumn) {
  // Choosing the current grouping again keeps its folds.
  if (AColumn == FGroupColumn) return;
  FGroupColumn = AColumn;
  // Folds were keyed by the cells of the column grouped before.
  FFolded.clear();
  Relayout([this] { Rebuild(); });
}

void TLogbookItemModel::SetFilter(TFilter AFilter, bool AActive) {
  // A filter already in the requested state costs no rebuild.
  if (FFilters[AFilter] == AActive) return;
  FFilters[AFilter] = AActive;
  Relayout([this] { Rebuild(); });
}

void TLogbookItemModel::sort(int AColumn, Qt::SortOrder AOrder) {
  // A column of -1 leaves the set's own order, as Rebuild sorts only for columns of 0 or more.
  FSortColumn = AColumn;
  FSortOrder = AOrder;
  Relayout([this] { Rebuild(); });
}

void TLogbookItemModel::Relayout(const std::function<void()>& AChange) {
  emit layoutAboutToBeChanged();
  const QModelIndexList before = persistentIndexList();
  // A row is followed by its reading; a group's header by the reading that names its group.
  std::vector<std::pair<int, bool>> followed;
  followed.reserve(static_cast<std::size_t>(before.size()));
  for (const QModelIndex& i : before) {
    const int reading = ReadingOf(i);
    // Reading rows, and indexes that are invalid or beyond the rows, follow their reading; -1
    // means they become invalid afterwards.
    if (reading >= 0 || !i.isValid() || i.row() >= static_cast<int>(FRows.size())) {
      followed.emplace_back(reading, false);
      continue;
    }
    const int group = FRows[static_cast<std::size_t>(i.row())].Group;
    // A header follows its group's first reading, which still names the same group after a
    // rebuild.
    followed.emplace_back(FGroups[static_cast<std::size_t>(group)].First, true);
  }
  AChange();
  QModelIndexList after;
  after.reserve(before.size());
  for (std::size_t i = 0; i < followed.size(); ++i) {
    const auto [reading, header] = followed[i];
    QModelIndex row;
    // A header is restored only while still grouped and while its reading still belongs to a
    // group. Otherwise the index becomes invalid.
    if (header && Grouped() && reading >= 0 && reading < static_cast<int>(FGroupOf.size()) &&
        FGroupOf[static_cast<std::size_t>(reading)] >= 0)
      row = index(GroupRow(FGroupOf[static_cast<std::size_t>(reading)]), 0);
    else if (!header && reading >= 0)
      row = RowOfReading(reading);
    // Each index keeps its column, so the current cell does not move sideways.
    after << (row.isValid() ? row.siblingAtColumn(before[static_cast<qsizetype>(i)].column())
                            : QModelIndex());
  }
  changePersistentIndexList(before, after);
  emit layoutChanged();
}

bool TLogbookItemModel::Folded(const TGroup& AGroup) const {
  // With nothing folded, no group needs a look-up.
  if (FFolded.empty()) return false;
  // A day's readings share its key; readings grouped by their text may differ in value.
  if (FGroupColumn == GridDate) return FFolded.contains(AGroup.Key);
  // A group counts as folded if any member's key was folded.
  for (int m = AGroup.Begin; m < AGroup.Begin + AGroup.Count; ++m)
    if (FFolded.contains(SortKey(FMembers[static_cast<std::size_t>(m)], FGroupColumn)))
      return true;
  return false;
}

void TLogbookItemModel::FoldedMark(const TGroup& AGroup, bool AFolded) {
  // Each member's key is marked, so the fold also holds for a group regrouped with a different
  // first reading.
  for (int m = AGroup.Begin; m < AGroup.Begin + AGroup.Count; ++m) {
    const double key = SortKey(FMembers[static_cast<std::size_t>(m)], FGroupColumn);
    if (AFolded)
      FFolded.insert(key);
    else
      FFolded.erase(key);
  }
}

// The readings that pass the filters, in the header's order, in their groups. The set is oldest
// first, so readings of one day follow each other.
void TLogbookItemModel::Rebuild() {
  const int count = FVm.GetCount();
  std::vector<int> rows;
  rows.reserve(static_cast<std::size_t>(count));
  // Each passing reading is kept in set order, oldest first.
  for (int i = 0; i < count; ++i)
    if (Passes(i)) rows.push_back(i);
  if (FSortColumn >= 0) {
    std::vector<double> keys(static_cast<std::size_t>(count));
    // Keys are stored by reading number, so the comparator does no view-model calls. The stable
    // sort keeps set order among equal keys.
    for (const int i : rows) keys[static_cast<std::size_t>(i)] = SortKey(i, FSortColumn);
    const bool ascending = FSortOrder == Qt::AscendingOrder;
    std::stable_sort(rows.begin(), rows.end(), [&](int A, int B) {
      const double a = keys[static_cast<std::size_t>(A)], b = keys[static_cast<std::size_t>(B)];
      return ascending ? a < b : b < a;
    });
  }
  if (FGroupColumn < 0) {
    // Ungrouped, one group spans every row, and Flatten gives it no header row.
    FGroups.assign(1, {-1, 0, 0, static_cast<int>(rows.size())});
    FMembers = std::move(rows);
  } else {
    GroupRows(rows);
  }
  // Readings the filters drop keep group -1.
  FGroupOf.assign(static_cast<std::size_t>(count), -1);
  for (std::size_t g = 0; g < FGroups.size(); ++g) {
    // Collapse state is recomputed from FFolded each rebuild, since groups are rebuilt from
    // scratch.
    FGroups[g].Collapsed = Grouped() && Folded(FGroups[g]);
    for (int m = FGroups[g].Begin; m < FGroups[g].Begin + FGroups[g].Count; ++m)
      FGroupOf[static_cast<std::size_t>(FMembers[static_cast<std::size_t>(m)])] =
          static_cast<int>(g);
  }
  Flatten();
}

void TLogbookItemModel::GroupRows(const std::vector<int>& ARows) {
  // Each row's group in the order the groups were met; then the groups are ordered and their
  // readings laid out one group after the other, each in the rows' order.
  std::vector<TGroup> met;
  std::vector<int> groupOf;
  groupOf.reserve(ARows.size());
  // A day's text is a function of the day: days group by their number, other cells by text.
  std::unordered_map<double, int> byDay;
  std::unordered_map<QString, int> byText;
  // The readings of a day mostly follow each other and the days mostly come in order: the day
  // just seen, or a day before or after every day met, needs no look-up. The table of days is
  // made when a day comes between the days met.
  double lastDay = 0, lowest = 0, highest = 0;
  int lastGroup = -1;
  bool tabled = false;
  for (const int i : ARows) {
    const int next = static_cast<int>(met.size());
    int group;
    if (FGroupColumn == GridDate) {
      const double day = SortKey(i, GridDate);
      // Days 10, 10, 11, 9, 11 trace as follows. The first 10 opens group 0 and the second reuses
      // it. 11 is above every day, so it opens group 1; 9 is below every day, so it opens group 2.
      // The last 11 lies between the days met, so the table is built as 10→0, 11→1, 9→2, and 11
      // finds group 1.
      if (lastGroup >= 0 && day == lastDay) {
        group = lastGroup;
      } else if (met.empty() || day < lowest || day > highest) {
        group = next;
        // Once the table exists, new outer days are entered too, keeping it complete.
        if (tabled) byDay.emplace(day, next);
      } else {
        if (!tabled)
          for (std::size_t g = 0; g < met.size(); ++g)
            byDay.emplace(met[g].Key, static_cast<int>(g));
        tabled = true;
        group = byDay.try_emplace(day, next).first->second;
      }
      lowest = met.empty() ? day : std::min(lowest, day);
      highest = met.empty() ? day : std::max(highest, day);
      lastDay = day;
      lastGroup = group;
    } else {
      // Other columns group readings with equal text, in one map look-up each.
      group = byText.try_emplace(CellText(i, FGroupColumn), next).first->second;
    }
    // A new group records its first reading and that reading's key; Count grows below.
    if (group == next) met.push_back({i, SortKey(i, FGroupColumn)});
    ++met[static_cast<std::size_t>(group)].Count;
    groupOf.push_back(group);
  }
  // Newest day first; other groups in the order of their cells.
  std::vector<int> order(met.size());
  for (std::size_t g = 0; g < order.size(); ++g) order[g] = static_cast<int>(g);
  const bool descending = FGroupColumn == GridDate;
  // The stable sort keeps groups with equal keys in the order they were met.
  std::stable_sort(order.begin(), order.end(), [&](int A, int B) {
    const double a = met[static_cast<std::size_t>(A)].Key, b = met[static_cast<std::size_t>(B)].Key;
    return descending ? b < a : a < b;
  });
  FGroups.clear();
  FGroups.reserve(met.size());
  // The next free position in FMembers for each group, starting at the group's Begin.
  std::vector<int> place(met.size());
  int begin = 0;
  for (const int g : order) {
    TGroup group = met[static_cast<std::size_t>(g)];
    group.Begin = begin;
    place[static_cast<std::size_t>(g)] = begin;
    begin += group.Count;
    FGroups.push_back(group);
  }
  FMembers.resize(ARows.size());
  // Each row is written into its group's slice, keeping the rows' order. If groups met as A (3
  // rows) and B (2) are ordered B, A, then B fills slots 0–1 and A fills slots 2–4.
  for (std::size_t r = 0; r < ARows.size(); ++r)
    FMembers[static_cast<std::size_t>(place[static_cast<std::size_t>(groupOf[r])]++)] = ARows[r];
}

void TLogbookItemModel::Flatten() {
  FRows.clear();
  FRows.reserve(FMembers.size() + (Grouped() ? FGroups.size() : 0));
  // Readings that get no row, filtered or folded, keep -1.
  FRowOf.assign(FGroupOf.size(), -1);
  for (std::size_t g = 0; g < FGroups.size(); ++g) {
    TGroup& group = FGroups[g];
    if (Grouped()) {
      // A header row has reading -1, which ReadingOf and data() use to tell it apart.
      group.Row = static_cast<int>(FRows.size());
      FRows.push_back({static_cast<int>(g), -1});
      // A folded group keeps its header but shows no members.
      if (group.Collapsed) continue;
    }
    for (int m = group.Begin; m < group.Begin + group.Count; ++m) {
      const int reading = FMembers[static_cast<std::size_t>(m)];
      FRowOf[static_cast<std::size_t>(reading)] = static_cast<int>(FRows.size());
      FRows.push_back({static_cast<int>(g), reading});
    }
  }
}

bool TLogbookItemModel::GroupToggle(int ARow) {
  // Rows holding a reading, and rows out of range, are not toggled.
  if (ARow < 0 || ARow >= static_cast<int>(FRows.size()) ||
      FRows[static_cast<std::size_t>(ARow)].Reading >= 0)
    return false;
  TGroup& group = FGroups[static_cast<std::size_t>(FRows[static_cast<std::size_t>(ARow)].Group)];
  // The fold is recorded in FFolded, so it survives the next rebuild. The relayout keeps the
  // selection on its readings.
  Relayout([&] {
    group.Collapsed = !group.Collapsed;
    FoldedMark(group, group.Collapsed);
    Flatten();
  });
  return true;
}

bool TLogbookItemModel::Passes(int AIdx) const {
  // Value filters combine with or, event filters combine with or, and the two kinds combine with
  // and. With hypo and pre-meal on, a reading must match the hypo pattern and be a pre-meal event.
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
      // The time of day, in milliseconds after midnight; the modulo keeps it within one day.
      return static_cast<double>(FVm.GetDateTime(AIdx).TimeOf().ToMilliseconds() %
                                 TDateTime::MSecsPerDay);
    case GridEvent:
      return FVm.GetEvent(AIdx);
    case GridGlucose:
      return FVm.GetValue(AIdx);
    default:
      // Other columns sort by reading number, which is set order.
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
      // Events group by their numeric code, shown as its number.
      return QString::number(FVm.GetEvent(AIdx));
    case GridGlucose:
      return FVm.GetValueStr(AIdx);
    default:
      return QString();
  }
}

QVariant TLogbookItemModel::CellColour(int AIdx) const {
  const QString text = FVm.GetValueStr(AIdx);
  // An empty pattern is skipped. The hypo pattern is tried first, so a value matching both
  // patterns takes the hypo colour.
  if (!FHypo.pattern().isEmpty() && FHypo.match(text).hasMatch()) return HypoColour;
  if (!FHyper.pattern().isEmpty() && FHyper.match(text).hasMatch()) return HyperColour;
  return {};
}

QModelIndex TLogbookItemModel::IndexOfReading(int AIdx) {
  if (AIdx < 0 || AIdx >= static_cast<int>(FGroupOf.size())) return {};
  const int group = FGroupOf[static_cast<std::size_t>(AIdx)];
  if (group < 0) return {};
  // A folded group is unfolded first, so the reading gets a row. This is why the method is not
  // const.
  if (FRowOf[static_cast<std::size_t>(AIdx)] < 0) GroupToggle(GroupRow(group));
  return index(FRowOf[static_cast<std::size_t>(AIdx)], 0);
}

QModelIndex TLogbookItemModel::RowOfReading(int AIdx) const {
  if (AIdx < 0 || AIdx >= static_cast<int>(FRowOf.size())) return {};
  // A reading with row -1 gives an invalid index through index().
  return index(FRowOf[static_cast<std::size_t>(AIdx)], 0);
}

int TLogbookItemModel::ReadingOf(const QModelIndex& AIndex) const {
  // Returns -1 for header rows and for invalid or stale indexes.
  if (!AIndex.isValid() || AIndex.row() >= static_cast<int>(FRows.size())) return -1;
  return FRows[static_cast<std::size_t>(AIndex.row())].Reading;
}

// Asked for every row at each layout: no virtual calls.
QModelIndex TLogbookItemModel::index(int ARow, int AColumn, const QModelIndex& AParent) const {
  // Only top-level indexes inside the rows and columns exist; anything else is invalid.
  if (AParent.isValid() || ARow < 0 || ARow >= static_cast<int>(FRows.size()) || AColumn < 0 ||
      AColumn >= ColumnCount)
    return {};
  return createIndex(ARow, AColumn);
}

QModelIndex TLogbookItemModel::parent(const QModelIndex&) const {
  return {};
}

int TLogbookItemModel::rowCount(const QModelIndex& AParent) const {
  return AParent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TLogbookItemModel::columnCount(const QModelIndex&) const {
  return ColumnCount;
}

// A flat list: the tree view need not ask a row for children or for being expanded.
Qt::ItemFlags TLogbookItemModel::flags(const QModelIndex& AIndex) const {
  return QAbstractItemModel::flags(AIndex) | Qt::ItemNeverHasChildren;
}

QVariant TLogbookItemModel::data(const QModelIndex& AIndex, int ARole) const {
  if (!AIndex.isValid()) return {};
  const int reading = ReadingOf(AIndex);
  if (reading < 0) {
    // A group's header: "${groupValue}: ${rowCount}" in the first column.
    const TGroup& group =
        FGroups[static_cast<std::size_t>(FRows[static_cast<std::size_t>(AIndex.row())].Group)];
    switch (ARole) {
      case Qt::DisplayRole:
        if (AIndex.column() != 0) return {};
        // The mark points right when the group is folded and down when it is open. The count is
        // the group's members, even while folded.
        return QStringLiteral("%1 %2: %3")
            .arg(group.Collapsed ? QStringLiteral("\u25B8") : QStringLiteral("\u25BE"),
                 CellText(group.First, FGroupColumn))
            .arg(group.Count);
      case Qt::FontRole: {
        QFont font;
        font.setBold(true);
        return font;
      }
      case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
      default:
        return {};
    }
  }
  const int column = AIndex.column();
  switch (ARole) {
    case Qt::DisplayRole:
      // The event column shows only its icon, never text.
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
    // UserRole gives the reading number behind the row.
    case Qt::UserRole:
      return reading;
    default:
      return {};
  }
}

QVariant TLogbookItemModel::headerData(int ASection, Qt::Orientation AOrientation,
                                       int ARole) const {
  if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole) return {};
  // A section beyond the captions gets an empty string from value().
  return FCaptions.value(ASection);
}
