#pragma once

#include <QAbstractItemModel>
#include <QFont>
#include <QIcon>
#include <QRegularExpression>
#include <QStringList>
#include <functional>
#include <unordered_set>
#include <vector>

class TvmGlucoseLogbook;

// The logbook's rows as the grid reads them: one row per reading, grouped by the cells of one
// column (by day, newest first, unless the user groups otherwise) under a header row each, sorted
// within a group by the header clicked, and limited by the active filters. The list is flat (a
// group header row, its readings, the next header row, ...), and texts are computed when a cell is
// drawn, so a set of any size loads as fast as its index arrays.
class TLogbookItemModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  // The hidden "Idx" goes last: a group row's text stands in the first column, which shows.
  enum TColumn { GridDate, GridTime, GridEvent, GridGlucose, GridIndex, ColumnCount };
  // The filters: two on the value (below hypo, above hyper), three on the event.
  enum TFilter { fiHypo, fiHyper, fiPreMeal, fiPostMeal, fiCs, FilterCount };

  explicit TLogbookItemModel(const TvmGlucoseLogbook& AVm, QObject* AParent = nullptr);

  // Takes the view model's set anew, every group unfolded.
  void Load();
  // Every cell is written anew (unit or formats changed); rows, folds and selection stay.
  void CellsChanged();
  // The value patterns: matching cells are drawn blue (hypo) or red (hyper), and the value
  // filters keep them.
  void SetPatterns(const QString& AHypo, const QString& AHyper);
  // The same without showing the rows anew, for a caller that loads them next.
  void PatternsAssign(const QString& AHypo, const QString& AHyper);
  // Groups by a column's cells, every group unfolded; -1 ungroups.
  void SetGroupColumn(int AColumn);
  int GroupColumn() const { return FGroupColumn; }
  void SetFilter(TFilter AFilter, bool AActive);
  bool FilterActive(TFilter AFilter) const { return FFilters[AFilter]; }
  void SetCaptions(QStringList ACaptions) { FCaptions = std::move(ACaptions); }

  // The model index of a reading, invalid when it is filtered out. A reading of a collapsed
  // group opens it.
  QModelIndex IndexOfReading(int AIdx);
  // The same without opening: invalid while its group is folded.
  QModelIndex RowOfReading(int AIdx) const;
  // The reading of a row; -1 for a group row or an invalid index.
  int ReadingOf(const QModelIndex& AIndex) const;
  int GroupCount() const { return static_cast<int>(FGroups.size()); }
  bool Grouped() const { return FGroupColumn >= 0; }
  // The row of a group's header.
  int GroupRow(int AGroup) const { return FGroups[static_cast<std::size_t>(AGroup)].Row; }
  // Folds or unfolds the group whose header is ARow; false for a reading's row.
  bool GroupToggle(int ARow);

  QModelIndex index(int ARow, int AColumn, const QModelIndex& AParent = {}) const override;
  QModelIndex parent(const QModelIndex& AChild) const override;
  int rowCount(const QModelIndex& AParent = {}) const override;
  int columnCount(const QModelIndex& AParent = {}) const override;
  Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
  QVariant data(const QModelIndex& AIndex, int ARole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;
  void sort(int AColumn, Qt::SortOrder AOrder) override;

 private:
  // A group's readings lie in FMembers[Begin, Begin + Count): one array for all groups, so tens of
  // thousands of readings in thousands of days load without an allocation per day.
  struct TGroup {
    int First;   // the reading whose cell names the group
    double Key;  // what the groups are ordered by: the sort key of First's cell
    int Begin = 0;
    int Count = 0;
    bool Collapsed = false;
    int Row = -1;  // of its header
  };
  // A row of the list: a group's header (Reading -1) or a reading.
  struct TRow {
    int Group;
    int Reading;
  };

  void Rebuild();
  // Runs AChange, which lays the rows out anew, as a change of layout: selection and current row
  // follow their readings (and a group's header its group) instead of being dropped.
  void Relayout(const std::function<void()>& AChange);
  // Whether a group was folded, by what its readings show in the group column.
  bool Folded(const TGroup& AGroup) const;
  void FoldedMark(const TGroup& AGroup, bool AFolded);
  // Puts the readings of ARows into groups by the group column, in the groups' order.
  void GroupRows(const std::vector<int>& ARows);
  void Flatten();
  bool Passes(int AIdx) const;
  // What a column's cells compare and group by.
  double SortKey(int AIdx, int AColumn) const;
  QString CellText(int AIdx, int AColumn) const;
  QVariant CellColour(int AIdx) const;

  const TvmGlucoseLogbook& FVm;
  std::vector<TGroup> FGroups;
  std::vector<int> FMembers;
  std::vector<TRow> FRows;
  // Each reading's group, -1 when filtered out, and its row, -1 while its group is folded.
  std::vector<int> FGroupOf;
  std::vector<int> FRowOf;
  int FGroupColumn = GridDate;
  int FSortColumn = -1;
  Qt::SortOrder FSortOrder = Qt::AscendingOrder;
  bool FFilters[FilterCount] = {};
  // The group-column keys of the readings in folded groups: a fold outlives a new layout, and a
  // group that a filter hid comes back folded.
  std::unordered_set<double> FFolded;
  QRegularExpression FHypo;
  QRegularExpression FHyper;
  QStringList FCaptions;
  QIcon FEventIcons[3];
};
