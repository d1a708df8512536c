/*
 * Shows the rows of a TGridProvider through a TGridItemModel in a QTreeView set up as a flat grid.
 * TGridColumn entries pick fields by name: fields without a column are hidden, and the columns are
 * moved into their listed order. Each cell is drawn by TGridDelegate with a style merged from the
 * body's and its column's dynamic styles, and group rows are drawn by drawRow across the full
 * width. Clicks, the current row and searches are translated from model indexes into item numbers
 * and TGridCell values. SetFields rebuilds provider and model, so columns have to be set after it,
 * because SetColumns checks them against the current provider.
 */
#include "view/grid/Grid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "foundation/Exceptions.h"

namespace GridCriteria {

// A value that does not convert to a number never matches, and the test is strict: with a limit of
// 10, 10 fails and 10.5 passes.
TGridCriteria ValueAbove(double ALimit) {
  return [ALimit](const TGridProvider&, int, const QVariant& AValue) {
    bool ok = false;
    const double value = AValue.toDouble(&ok);
    return ok && value > ALimit;
  };
}

TGridCriteria ValueEquals(const QVariant& AValue) {
  return [AValue](const TGridProvider&, int, const QVariant& AValue2) {
    return AValue2.toString() == AValue.toString();
  };
}

// The field is looked up by name on each call, and an unknown field never matches. The pattern is
// tested against that field's display text in the row, not against the cell's value, so a column's
// style can depend on another field.
TGridCriteria FieldMatches(const QString& AField, const QRegularExpression& APattern) {
  return [AField, APattern](const TGridProvider& AProvider, int ADataRow, const QVariant&) {
    const int field = AProvider.FieldIndex(AField);
    return field >= 0 && APattern.match(AProvider.DisplayText(ADataRow, field)).hasMatch();
  };
}

}  // namespace GridCriteria

// Draws a cell with its styles, icon and row line.
class TGridDelegate : public QStyledItemDelegate {
 public:
  explicit TGridDelegate(TGrid& AGrid) : QStyledItemDelegate(&AGrid), FGrid(AGrid) {}

  // When a cell is selected it is filled with the grid's colour and the selected state is cleared,
  // so the style does not paint its own highlight over it. The focus frame is always dropped. A
  // style background shows only on cells that are not selected.
  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
             const QModelIndex& AIndex) const override {
    QStyleOptionViewItem option = AOption;
    initStyleOption(&option, AIndex);
    const TGridColumn* column = FGrid.ColumnOfField(AIndex.column());
    const TGridCellStyle style = FGrid.StyleOf(AIndex);
    const bool selected = option.state & QStyle::State_Selected;
    option.state &= ~QStyle::State_HasFocus;
    if (selected) {
      APainter->fillRect(option.rect, FGrid.FSelectedColor);
      option.state &= ~QStyle::State_Selected;
    } else if (style.Background) {
      APainter->fillRect(option.rect, *style.Background);
    }
    if (style.Foreground) option.palette.setColor(QPalette::Text, *style.Foreground);
    if (column) {
      option.displayAlignment = column->Alignment;
      // A style's icon index wins over the column's. An index outside the column's icon list, such
      // as -1, draws no icon.
      const int icon = style.IconIndex.value_or(column->IconIndex);
      if (icon >= 0 && icon < static_cast<int>(column->Icons.size())) {
        option.icon = column->Icons[static_cast<std::size_t>(icon)];
        option.features |= QStyleOptionViewItem::HasDecoration;
        // The icon is 24 by 24 pixels, shrunk to fit a smaller cell.
        option.decorationSize = QSize(24, 24).boundedTo(option.rect.size());
        option.decorationAlignment = Qt::AlignCenter;
      }
      // An icon-only column clears both the text and the display feature, so the style lays out no
      // text area.
      if (!column->TextVisible) {
        option.text.clear();
        option.features &= ~QStyleOptionViewItem::HasDisplay;
      }
    }
    QStyle* style2 = option.widget ? option.widget->style() : nullptr;
    if (style2) style2->drawControl(QStyle::CE_ItemViewItem, &option, APainter, option.widget);
    APainter->save();
    // The row line is drawn after the item, so the item's fill cannot cover it.
    APainter->setPen(FGrid.FRowLineColor);
    APainter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    APainter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override {
    // Rows are at least 26 pixels high, whatever the font or icons ask for.
    return QStyledItemDelegate::sizeHint(AOption, AIndex).expandedTo(QSize(0, 26));
  }

 private:
  TGrid& FGrid;
};

TGrid::TGrid(QWidget* AParent) : QTreeView(AParent) {
  setEditTriggers(NoEditTriggers);
  setSelectionBehavior(SelectRows);
  setSelectionMode(SingleSelection);
  setRootIsDecorated(false);
  setIndentation(0);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setMouseTracking(true);
  setItemDelegate(new TGridDelegate(*this));
  header()->setStretchLastSection(false);
  // Icon columns are narrower than the style's smallest section.
  header()->setMinimumSectionSize(8);
  header()->setSectionsMovable(false);
  header()->setSortIndicatorShown(false);
  header()->setSectionsClickable(true);
  header()->setDefaultAlignment(Qt::AlignCenter);
  connect(header(), &QHeaderView::sectionClicked, this, &TGrid::HeaderClicked);
  connect(this, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& AIndex) { emit CellClicked(CellOf(AIndex)); });
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& AIndex) {
    // A double-click on a group row folds or unfolds it through its column-0 index, and
    // CellDblClicked is still emitted.
    if (Items().IsGroupItem(Items().ItemOfIndex(AIndex)))
      setExpanded(AIndex.siblingAtColumn(0), !isExpanded(AIndex.siblingAtColumn(0)));
    emit CellDblClicked(CellOf(AIndex));
  });
  // Building an empty provider and model here means Provider() and Items() always have something
  // to return, since neither checks for null.
  SetFields({});
}

TGrid::~TGrid() {
  // The view lets go of the model before the model goes.
  setModel(nullptr);
}

void TGrid::SetFields(std::vector<TGridField> AFields) {
  // The view drops the model before the old model and provider are destroyed. The old model goes
  // before the new provider replaces the one it refers to.
  setModel(nullptr);
  FItems.reset();
  FProvider = std::make_unique<TGridProvider>(std::move(AFields));
  FItems = std::make_unique<TGridItemModel>(*FProvider);
  setModel(FItems.get());
  // Each reset or relayout unfolds every group again.
  connect(FItems.get(), &QAbstractItemModel::modelReset, this, &QTreeView::expandAll);
  connect(FItems.get(), &QAbstractItemModel::layoutChanged, this, &QTreeView::expandAll);
  // This connection must follow setModel, because setModel gives the view a new selection model.
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& ACurrent) {
            emit CurrentItemChanged(Items().ItemOfIndex(ACurrent));
          });
  // Old columns name old fields, so they are dropped, and ColumnsApply then hides every section
  // until new columns come.
  FColumns.clear();
  ColumnsApply();
}

TGridProvider& TGrid::Provider() const {
  return *FProvider;
}

TGridItemModel& TGrid::Items() const {
  return *FItems;
}

void TGrid::SetColumns(std::vector<TGridColumn> AColumns) {
  // Every column is checked before any is stored, so a bad field throws and leaves the old columns
  // in place.
  for (const TGridColumn& column : AColumns)
    if (Provider().FieldIndex(column.Field) < 0)
      throw Exception(QStringLiteral("Field %1 not found").arg(column.Field));
  FColumns = std::move(AColumns);
  ColumnsApply();
}

TGridColumn& TGrid::Column(const QString& AName) {
  for (TGridColumn& column : FColumns)
    if (column.Name == AName) return column;
  throw Exception(QStringLiteral("Column %1 not found").arg(AName));
}

const TGridColumn* TGrid::ColumnOfField(int AFieldIndex) const {
  if (AFieldIndex < 0 || AFieldIndex >= Provider().FieldCount()) return nullptr;
  const QString& field = Provider().Field(AFieldIndex).Name;
  for (const TGridColumn& column : FColumns)
    if (column.Field == field) return &column;
  return nullptr;
}

void TGrid::ColumnsApply() {
  QHeaderView& head = *header();
  // Any field without a column is hidden first, and only the listed columns are shown again below.
  for (int f = 0; f < Provider().FieldCount(); ++f) head.setSectionHidden(f, !ColumnOfField(f));
  int position = 0;
  for (const TGridColumn& column : FColumns) {
    const int field = Provider().FieldIndex(column.Field);
    Items().SetHeader(column.Field, column.Header);
    // With fields A, B and C and columns for B then A, B moves to the first visual slot and A to
    // the second, while C stays hidden. A column whose Visible is false stays hidden too.
    head.moveSection(head.visualIndex(field), position++);
    head.setSectionHidden(field, !column.Visible);
    head.setSectionResizeMode(field,
                              column.Resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
    head.resizeSection(field, column.Width);
  }
}

// Returns the live section size, which differs from the stored Width once the user has dragged the
// column wider or narrower.
int TGrid::ColumnWidth(const QString& AName) const {
  for (const TGridColumn& column : FColumns)
    if (column.Name == AName) return header()->sectionSize(Provider().FieldIndex(column.Field));
  throw Exception(QStringLiteral("Column %1 not found").arg(AName));
}

void TGrid::SetColumnWidth(const QString& AName, int AWidth) {
  TGridColumn& column = Column(AName);
  column.Width = AWidth;
  header()->resizeSection(Provider().FieldIndex(column.Field), AWidth);
}

void TGrid::SetBodyStyles(std::vector<TGridDynamicStyle> AStyles) {
  FBodyStyles = std::move(AStyles);
  viewport()->update();
}

void TGrid::SetEmptyText(const QString& AText) {
  FEmptyText = AText;
  viewport()->update();
}

void TGrid::SetRowLineColor(const QColor& AColor) {
  FRowLineColor = AColor;
  viewport()->update();
}

void TGrid::SetSelectedColor(const QColor& AColor) {
  FSelectedColor = AColor;
  viewport()->update();
}

void TGrid::GroupBy(std::vector<TGridGroupField> AFields) {
  Items().SetGroupFields(std::move(AFields));
}

void TGrid::SortByColumn(const QString& AColumnName, Qt::SortOrder AOrder) {
  // An unknown column name throws from Column.
  const int field = Provider().FieldIndex(Column(AColumnName).Field);
  header()->setSortIndicatorShown(true);
  header()->setSortIndicator(field, AOrder);
  Items().sort(field, AOrder);
}

void TGrid::HeaderClicked(int ALogicalIndex) {
  const TGridColumn* column = ColumnOfField(ALogicalIndex);
  if (!column || !column->Sortable) return;
  // A second click on a column sorted ascending sorts it descending. Any other click sorts
  // ascending, so repeated clicks alternate.
  const Qt::SortOrder order =
      Items().SortField() == ALogicalIndex && Items().SortOrder() == Qt::AscendingOrder
          ? Qt::DescendingOrder
          : Qt::AscendingOrder;
  SortByColumn(column->Name, order);
}

TGridCellStyle TGrid::StyleOf(const QModelIndex& AIndex) const {
  TGridCellStyle result;
  // Group rows report a negative data row and get no style.
  const int dataRow = AIndex.data(TGridRole::DataRow).toInt();
  if (dataRow < 0) return result;
  const QVariant value = AIndex.data(TGridRole::Value);
  const auto apply = [&](const std::vector<TGridDynamicStyle>& AStyles) {
    for (const TGridDynamicStyle& style : AStyles) {
      if (!style.Criteria || !style.Criteria(Provider(), dataRow, value)) continue;
      if (style.Style.Foreground) result.Foreground = style.Style.Foreground;
      if (style.Style.Background) result.Background = style.Style.Background;
      if (style.Style.IconIndex) result.IconIndex = style.Style.IconIndex;
    }
  };
  // Body styles are applied first and then the column's, and each match overrides only the
  // properties it sets. This way a later or column-level style wins over an earlier one property
  // by property.
  apply(FBodyStyles);
  if (const TGridColumn* column = ColumnOfField(AIndex.column())) apply(column->Styles);
  return result;
}

TGridCell TGrid::CellOf(const QModelIndex& AIndex) const {
  if (!AIndex.isValid()) return TGridCell{};
  const int item = Items().ItemOfIndex(AIndex);
  return TGridCell{item, Items().DataRowOfItem(item), Provider().Field(AIndex.column()).Name};
}

int TGrid::CurrentItem() const {
  return Items().ItemOfIndex(currentIndex());
}

int TGrid::CurrentDataRow() const {
  return Items().DataRowOfItem(CurrentItem());
}

void TGrid::SetCurrentItem(int AItem) {
  if (AItem < 0) {
    selectionModel()->clearCurrentIndex();
    selectionModel()->clearSelection();
    return;
  }
  // Keeps the current column if it is visible, or else takes the leftmost visible one, so the
  // current cell never lands on a hidden section.
  int column = currentIndex().isValid() ? currentIndex().column() : -1;
  if (column < 0 || header()->isSectionHidden(column)) column = FirstVisibleColumn();
  const QModelIndex index = Items().IndexOfItem(AItem, column);
  // An item the model cannot place is ignored, and selection stays as it was.
  if (!index.isValid()) return;
  // Ancestors are expanded so the selected row is shown even inside a folded group.
  for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
    expand(parent);
  selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(index);
}

int TGrid::FirstVisibleColumn() const {
  // Walks in visual order, so the result is the leftmost column on screen, returned as a logical
  // index. It returns 0 when every column is hidden.
  for (int visual = 0; visual < header()->count(); ++visual)
    if (const int logical = header()->logicalIndex(visual); !header()->isSectionHidden(logical))
      return logical;
  return 0;
}

TGridCell TGrid::CellAt(const QPoint& APoint) const {
  return CellOf(indexAt(APoint));
}

bool TGrid::HasGridFocus() const {
  return hasFocus() || viewport()->hasFocus();
}

bool TGrid::Matches(int ADataRow, const std::vector<int>& AFields, const QVariantList& AValues,
                    Qt::CaseSensitivity ACase, bool APartial) const {
  // Fields and values are paired by position, and a value missing from AValues is compared as an
  // empty string. Every field must match.
  for (std::size_t i = 0; i < AFields.size(); ++i) {
    const QString text = Provider().DisplayText(ADataRow, AFields[i]);
    const QString wanted = AValues.value(static_cast<int>(i)).toString();
    if (APartial ? !text.contains(wanted, ACase) : text.compare(wanted, ACase) != 0) return false;
  }
  return true;
}

int TGrid::SearchItem(const QStringList& AFields, const QVariantList& AValues, int AStartItem,
                      bool AWrap, Qt::CaseSensitivity ACase, bool APartial, bool ASelect) {
  std::vector<int> fields;
  for (const QString& name : AFields) {
    const int field = Provider().FieldIndex(name);
    if (field < 0) throw Exception(QStringLiteral("Field %1 not found").arg(name));
    fields.push_back(field);
  }
  const auto find = [&](int AFrom, int ATo) {
    // Group items are skipped because their data row is negative.
    for (int item = std::max(0, AFrom); item < ATo; ++item) {
      const int row = Items().DataRowOfItem(item);
      if (row >= 0 && Matches(row, fields, AValues, ACase, APartial)) return item;
    }
    return -1;
  };
  // From start item 5 of 10, items 5 to 9 are searched first. With AWrap, items 0 to 4 follow. A
  // start of 0 already covers the whole list, so no wrap is needed. The result is -1 when nothing
  // matches.
  int hit = find(AStartItem, Items().ItemCount());
  if (hit < 0 && AWrap && AStartItem > 0) hit = find(0, std::min(AStartItem, Items().ItemCount()));
  if (hit >= 0 && ASelect) SetCurrentItem(hit);
  return hit;
}

void TGrid::paintEvent(QPaintEvent* AEvent) {
  QTreeView::paintEvent(AEvent);
  // The empty text shows only when there are no data rows at all.
  if (Items().DataRowCount() > 0 || FEmptyText.isEmpty()) return;
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
  painter.drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                   FEmptyText);
}

void TGrid::mouseMoveEvent(QMouseEvent* AEvent) {
  QTreeView::mouseMoveEvent(AEvent);
  const QPoint point = AEvent->position().toPoint();
  emit MouseMoved(point.x(), point.y());
}

void TGrid::drawRow(QPainter* APainter, const QStyleOptionViewItem& AOption,
                    const QModelIndex& AIndex) const {
  if (!AIndex.data(TGridRole::IsGroup).toBool()) {
    QTreeView::drawRow(APainter, AOption, AIndex);
    return;
  }
  // A group row ignores the columns: it is filled across the whole viewport, its branch indicator
  // is indented 20 pixels per level, and its text comes from column 0. At level 2 the indicator
  // sits at x 40 and the text starts at x 64.
  const int level = AIndex.data(TGridRole::GroupLevel).toInt();
  const QRect row(0, AOption.rect.top(), viewport()->width(), AOption.rect.height());
  const bool current =
      currentIndex().isValid() && currentIndex().siblingAtColumn(0) == AIndex.siblingAtColumn(0);
  APainter->fillRect(row, current ? FSelectedColor : QColor(0xF2, 0xF3, 0xF5));
  QStyleOption branch;
  branch.rect = QRect(row.left() + level * 20, row.top(), 20, row.height());
  branch.state = QStyle::State_Children |
                 (isExpanded(AIndex.siblingAtColumn(0)) ? QStyle::State_Open : QStyle::State_None);
  style()->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, APainter, this);
  APainter->setPen(palette().color(QPalette::Text));
  APainter->drawText(row.adjusted(level * 20 + 24, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     AIndex.siblingAtColumn(0).data().toString());
  APainter->setPen(FRowLineColor);
  APainter->drawLine(row.bottomLeft(), row.bottomRight());
}
