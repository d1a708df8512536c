#pragma once

#include <QColor>
#include <QIcon>
#include <QRegularExpression>
#include <QTreeView>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "view/grid/GridItemModel.h"
#include "view/grid/GridProvider.h"

// What a dynamic style changes in a cell; unset members leave the cell as it is.
struct TGridCellStyle {
  std::optional<QColor> Foreground;
  std::optional<QColor> Background;
  // The picture of the column's Icons to show; -1 shows none.
  std::optional<int> IconIndex;
};

// A criteria on one cell: the provider and data row of the cell, and the cell's stored value.
using TGridCriteria =
    std::function<bool(const TGridProvider& AProvider, int ADataRow, const QVariant& AValue)>;

struct TGridDynamicStyle {
  TGridCriteria Criteria;
  TGridCellStyle Style;
};

// The criteria the views use.
namespace GridCriteria {
// "Value > ALimit": the cell's value as a number.
TGridCriteria ValueAbove(double ALimit);
// "Value = AValue".
TGridCriteria ValueEquals(const QVariant& AValue);
// "Value['AField'] match 'pattern'": the text of another field of the row (or of the cell's own
// field) matches the expression somewhere.
TGridCriteria FieldMatches(const QString& AField, const QRegularExpression& APattern);
}  // namespace GridCriteria

// One column of the grid, over one provider field.
struct TGridColumn {
  TGridColumn(QString AName, QString AField, QString AHeader, int AWidth, bool AVisible = true)
      : Name(std::move(AName)),
        Field(std::move(AField)),
        Header(std::move(AHeader)),
        Width(AWidth),
        Visible(AVisible) {}

  // The component name ("GridName").
  QString Name;
  QString Field;
  QString Header;
  int Width = 100;
  bool Visible = true;
  Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
  bool Sortable = true;
  bool Resizable = true;
  // Pictures of an icon column; IconIndex is the one shown unless a style says otherwise.
  std::vector<QIcon> Icons;
  int IconIndex = -1;
  bool TextVisible = true;
  // Styles on the cell's own value, applied in order after the body styles.
  std::vector<TGridDynamicStyle> Styles;
};

// A cell as the grid shows it: the item (view position, groups included), the data row it means
// (-1 for a group row) and the field of its column. Sorting moves items, never data rows.
struct TGridCell {
  int ItemIndex = -1;
  int DataRow = -1;
  QString Field;
  bool Valid() const { return ItemIndex >= 0 && !Field.isEmpty(); }
  friend bool operator==(const TGridCell&, const TGridCell&) = default;
};

// The grid: a read-only list of whole rows over its own provider, sorted by a header click on a
// sortable column, optionally grouped (group rows with their data rows under them, expanded),
// with per-cell styles, icon columns, an empty text and light row lines.
class TGrid : public QTreeView {
  Q_OBJECT

 public:
  explicit TGrid(QWidget* AParent = nullptr);
  ~TGrid() override;

  // Gives the grid its fields (once, before anything else; a .ui-made grid gets them in the
  // form's constructor).
  void SetFields(std::vector<TGridField> AFields);
  TGridProvider& Provider() const;
  TGridItemModel& Items() const;

  // The columns in display order; a field without a column is hidden.
  void SetColumns(std::vector<TGridColumn> AColumns);
  const std::vector<TGridColumn>& Columns() const { return FColumns; }
  // Raises when there is no column of that name.
  TGridColumn& Column(const QString& AName);
  // The column over the field; nullptr when none.
  const TGridColumn* ColumnOfField(int AFieldIndex) const;
  // Re-applies header texts, widths and visibility after columns were changed through Column().
  void ColumnsApply();
  int ColumnWidth(const QString& AName) const;
  void SetColumnWidth(const QString& AName, int AWidth);

  // Styles on the whole row (their criteria get each cell), applied before the column styles.
  void SetBodyStyles(std::vector<TGridDynamicStyle> AStyles);
  // Shown in the middle of an empty grid.
  void SetEmptyText(const QString& AText);
  const QString& EmptyText() const { return FEmptyText; }
  void SetRowLineColor(const QColor& AColor);
  void SetSelectedColor(const QColor& AColor);
  // Always hidden: the grid has no row indicator column.
  bool IndicatorVisible() const { return false; }

  void GroupBy(std::vector<TGridGroupField> AFields);
  void SetGroupHeader(const QString& ATemplate) { Items().SetGroupHeader(ATemplate); }
  // Sorts by the field of the column as a header click does; shows the sort indicator.
  void SortByColumn(const QString& AColumnName, Qt::SortOrder AOrder = Qt::AscendingOrder);

  // The current item and the data row it means (-1 when none, or on a group row).
  int CurrentItem() const;
  int CurrentDataRow() const;
  // Makes the item current (keeping the current column, else the first visible one), selects
  // and shows it; -1 clears the current row.
  void SetCurrentItem(int AItem);
  // The cell at a point of the viewport; invalid when there is none.
  TGridCell CellAt(const QPoint& APoint) const;
  // Whether the grid has the keyboard focus.
  bool HasGridFocus() const;
  // Searches the data rows for the values in the fields (every pair must match, by text): from
  // AStartItem to the end, then, when nothing matched and AWrap, from the top up to AStartItem.
  // Returns the item found, -1 when none; ASelect makes it current.
  int SearchItem(const QStringList& AFields, const QVariantList& AValues, int AStartItem,
                 bool AWrap, Qt::CaseSensitivity ACase, bool APartial, bool ASelect);

 signals:
  void CellClicked(const TGridCell& ACell);
  void CellDblClicked(const TGridCell& ACell);
  // The mouse moved over the grid's rows, in viewport coordinates.
  void MouseMoved(int X, int Y);
  void CurrentItemChanged(int AItem);

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void drawRow(QPainter* APainter, const QStyleOptionViewItem& AOption,
               const QModelIndex& AIndex) const override;

 private:
  friend class TGridDelegate;

  TGridCellStyle StyleOf(const QModelIndex& AIndex) const;
  TGridCell CellOf(const QModelIndex& AIndex) const;
  int FirstVisibleColumn() const;
  void HeaderClicked(int ALogicalIndex);
  bool Matches(int ADataRow, const std::vector<int>& AFields, const QVariantList& AValues,
               Qt::CaseSensitivity ACase, bool APartial) const;

  std::unique_ptr<TGridProvider> FProvider;
  std::unique_ptr<TGridItemModel> FItems;
  std::vector<TGridColumn> FColumns;
  std::vector<TGridDynamicStyle> FBodyStyles;
  QString FEmptyText;
  QColor FRowLineColor = QColor(0xD1, 0xD2, 0xD6);
  QColor FSelectedColor = QColor(0xD6, 0xD6, 0xD6);
};
