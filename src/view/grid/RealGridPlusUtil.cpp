/*
 * Reads and writes cells through the grid's provider by data row and field name, so view sorting
 * or grouping never changes which record a call reaches. Each setter reads the stored value
 * converted to its own type and writes only when it differs. FActiveCell remembers the hovered
 * icon cell: MouseOver puts -1 back into the old cell and 0 into the new one, while
 * ActveCellClearBy forgets the cell without writing. FSearchIdx carries the search position from
 * one Search call to the next.
 */
#include "view/grid/RealGridPlusUtil.h"

#include <QHeaderView>

bool TSimpleGridUtil::GetB(int ARow, const QString& AField) const {
  return FGrid.Provider().GetValue(ARow, AField).toBool();
}

TDateTime TSimpleGridUtil::GetD(int ARow, const QString& AField) const {
  // The provider stores a date as its day number, so it is read as a double and wrapped back into
  // a TDateTime.
  return TDateTime(FGrid.Provider().GetValue(ARow, AField).toDouble());
}

int TSimpleGridUtil::GetI(int ARow, const QString& AField) const {
  return FGrid.Provider().GetValue(ARow, AField).toInt();
}

QString TSimpleGridUtil::GetS(int ARow, const QString& AField) const {
  return FGrid.Provider().GetValue(ARow, AField).toString();
}

void TSimpleGridUtil::SetB(int ARow, const QString& AField, bool AValue) {
  // The comparison is on the converted value, so anything stored that reads as the same bool
  // writes nothing.
  if (GetB(ARow, AField) != AValue) FGrid.Provider().SetValue(ARow, AField, AValue);
}

void TSimpleGridUtil::SetD(int ARow, const QString& AField, TDateTime AValue) {
  // Dates are the same when they are the same moment to the millisecond.
  if (GetD(ARow, AField) != AValue) FGrid.Provider().SetValue(ARow, AField, AValue.Value());
}

void TSimpleGridUtil::SetI(int ARow, const QString& AField, int AValue) {
  if (GetI(ARow, AField) != AValue) FGrid.Provider().SetValue(ARow, AField, AValue);
}

void TSimpleGridUtil::SetS(int ARow, const QString& AField, const QString& AValue) {
  if (GetS(ARow, AField) != AValue) FGrid.Provider().SetValue(ARow, AField, AValue);
}

void TSimpleGridUtil::ActveCellClearBy(int ARow) {
  // Only the memory is dropped: the cell keeps its value, and the next MouseOver leaves it alone.
  if (FActiveCell.DataRow == ARow) ActveCellClear();
}

void TSimpleGridUtil::IconFieldsAssign(const QStringList& AFields) {
  FIconFields.clear();
  for (const QString& field : AFields)
    if (!FIconFields.contains(field)) FIconFields.append(field);
}

bool TSimpleGridUtil::IdxFormMouse(int X, int Y, TGridCell& AIdx) const {
  if (FGrid.CurrentItem() < 0 || !FGrid.HasGridFocus()) return false;
  // When the first check fails, AIdx is left as it was; otherwise it holds the cell at the point
  // even if the result is false.
  AIdx = FGrid.CellAt(QPoint(X, Y));
  if (!AIdx.Valid()) return false;
  return FIconFields.contains(AIdx.Field);
}

void TSimpleGridUtil::MouseOver(int X, int Y) {
  TGridCell cell;
  // A group row has data row -1, so it never counts as hovered.
  const bool hovered = IdxFormMouse(X, Y, cell) && cell.DataRow >= 0;
  if (hovered && cell == FActiveCell) return;
  // After the row count has shrunk, the old row may be gone; it then gets no write.
  if (FActiveCell.Valid() && FActiveCell.DataRow < FGrid.Provider().RowCount())
    SetI(FActiveCell.DataRow, FActiveCell.Field, -1);
  FActiveCell = TGridCell{};
  if (!hovered) return;
  FActiveCell = cell;
  SetI(cell.DataRow, cell.Field, 0);
}

bool TSimpleGridUtil::Search(const QStringList& AFields, const QVariantList& AValues) {
  // A miss stores -1, so the next call starts again from item 0.
  FSearchIdx =
      FGrid.SearchItem(AFields, AValues, FSearchIdx + 1, true, Qt::CaseSensitive, true, true);
  return FSearchIdx >= 0;
}

void TSimpleGridUtil::StrechColumn(const QString& AColumn, int AMinWidth) {
  const int groups = static_cast<int>(FGrid.Items().GroupFields().size());
  // Example: two group fields, indicator shown, and other visible columns 100 and 150 wide give
  // 120 + 250 = 370; in a 600-wide grid the column gets max(AMinWidth, 230).
  int sum = groups == 0 ? 80 : 80 + 20 * groups;
  if (!FGrid.IndicatorVisible()) sum -= 50;
  for (const TGridColumn& column : FGrid.Columns())
    if (column.Name != AColumn && column.Visible) sum += FGrid.ColumnWidth(column.Name);
  FGrid.SetColumnWidth(AColumn, std::max(AMinWidth, FGrid.width() - sum));
}
