/*
 * Turns the provider's flat rows into the tree a grid view shows. Build filters the data rows,
 * stable-sorts them by the group fields and then the sort field, cuts them into nested group nodes
 * and flattens the tree depth first into the item list. Nodes live in one vector, and a
 * QModelIndex carries its node's position there as its internal id, so every rebuild renumbers
 * nodes and items. Changes to the set of rows arrive as resets; a sort, a new group header or a
 * changed value of an ordering field goes through Relayout, which rebuilds inside a layout change.
 * Other value changes are passed on cell by cell.
 */
#include "view/grid/GridItemModel.h"

#include <QHash>
#include <algorithm>
#include <numeric>

#include "foundation/Exceptions.h"

TGridItemModel::TGridItemModel(TGridProvider& AProvider, QObject* AParent)
    : QAbstractItemModel(AParent), FProvider(AProvider) {
  // One header slot per field; a slot left as a null string makes headerData fall back to the
  // field's name.
  FHeaders.resize(static_cast<std::size_t>(FProvider.FieldCount()));
  // Inserted or removed provider rows can land anywhere once sorted and grouped, so every change
  // to the row set is turned into a full reset of this model with a rebuild between its begin and
  // end.
  const auto resetBegin = [this] { beginResetModel(); };
  const auto resetEnd = [this] {
    Build();
    endResetModel();
  };
  connect(&FProvider, &QAbstractItemModel::modelAboutToBeReset, this, resetBegin);
  connect(&FProvider, &QAbstractItemModel::modelReset, this, resetEnd);
  connect(&FProvider, &QAbstractItemModel::rowsAboutToBeInserted, this, resetBegin);
  connect(&FProvider, &QAbstractItemModel::rowsInserted, this, resetEnd);
  connect(&FProvider, &QAbstractItemModel::rowsAboutToBeRemoved, this, resetBegin);
  connect(&FProvider, &QAbstractItemModel::rowsRemoved, this, resetEnd);
  connect(&FProvider, &QAbstractItemModel::dataChanged, this, &TGridItemModel::ProviderDataChanged);
  // Builds the initial tree, because the provider may already hold rows when this model is made.
  Build();
}

void TGridItemModel::sort(int AColumn, Qt::SortOrder AOrder) {
  // A column outside the provider's fields (for example -1 after a header reset) means no sort
  // field, which leaves the data row order.
  FSortField = AColumn >= 0 && AColumn < FProvider.FieldCount() ? AColumn : -1;
  FSortOrder = AOrder;
  Relayout();
}

void TGridItemModel::SetGroupFields(std::vector<TGridGroupField> AFields) {
  std::vector<int> indexes;
  for (const TGridGroupField& field : AFields) {
    const int index = FProvider.FieldIndex(field.Field);
    // Every name is resolved before the model is touched, so an unknown field throws with the old
    // grouping still in place.
    if (index < 0) throw Exception(QStringLiteral("Field %1 not found").arg(field.Field));
    indexes.push_back(index);
  }
  beginResetModel();
  FGroupFields = std::move(AFields);
  FGroupFieldIndexes = std::move(indexes);
  Build();
  endResetModel();
}

void TGridItemModel::SetGroupHeader(const QString& ATemplate) {
  FGroupHeader = ATemplate;
  Relayout();
}

void TGridItemModel::SetFilter(std::function<bool(int)> AFilter) {
  beginResetModel();
  FFilter = std::move(AFilter);
  Build();
  endResetModel();
}

void TGridItemModel::SetHeader(const QString& AField, const QString& AText) {
  const int field = FProvider.FieldIndex(AField);
  if (field < 0) throw Exception(QStringLiteral("Field %1 not found").arg(AField));
  FHeaders[static_cast<std::size_t>(field)] = AText;
  emit headerDataChanged(Qt::Horizontal, field, field);
}

// Three-way comparison of two data rows: the group fields, outermost first, each in its own order;
// then the sort field; and finally the data row numbers. Example: grouped by City ascending and
// sorted by Name descending, rows with equal City and Name fall back to A - B, so the lower data
// row comes first. Because no two rows compare equal, the result is a strict total order.
int TGridItemModel::CompareRows(int A, int B) const {
  for (std::size_t level = 0; level < FGroupFieldIndexes.size(); ++level) {
    const int field = FGroupFieldIndexes[level];
    const int c = FProvider.Compare(field, FProvider.index(A, field).data(TGridRole::Value),
                                    FProvider.index(B, field).data(TGridRole::Value));
    if (c != 0) return FGroupFields[level].Order == Qt::DescendingOrder ? -c : c;
  }
  if (FSortField >= 0) {
    const int c =
        FProvider.Compare(FSortField, FProvider.index(A, FSortField).data(TGridRole::Value),
                          FProvider.index(B, FSortField).data(TGridRole::Value));
    if (c != 0) return FSortOrder == Qt::DescendingOrder ? -c : c;
  }
  // The tie break keeps ties in data row order regardless of the sort direction, because it is
  // never negated.
  return A - B;
}

void TGridItemModel::Build() {
  FNodes.clear();
  FRoots.clear();
  // Rows the filter drops keep -1 here, which ItemOfDataRow and ProviderDataChanged read as not
  // shown.
  FNodeOfRow.assign(static_cast<std::size_t>(FProvider.RowCount()), -1);
  std::vector<int> rows;
  for (int r = 0; r < FProvider.RowCount(); ++r)
    if (!FFilter || FFilter(r)) rows.push_back(r);
  // Sorting by the group fields first puts each group's rows next to each other, which BuildGroups
  // relies on when it cuts runs of equal values.
  std::stable_sort(rows.begin(), rows.end(),
                   [this](int A, int B) { return CompareRows(A, B) < 0; });
  FDataRowCount = static_cast<int>(rows.size());
  BuildGroups(rows, -1, 0);
  FItems.clear();
  // Items are renumbered from scratch: Flatten visits each root depth first, so a group's item
  // comes directly before its members.
  FItemOfNode.assign(FNodes.size(), -1);
  for (const int root : FRoots) Flatten(root);
}

// Makes the nodes of ARows (sorted) under AParent: group nodes of level ALevel while group fields
// remain, else data nodes. Returns the number of data rows placed.
int TGridItemModel::BuildGroups(const std::vector<int>& ARows, int AParent, int ALevel) {
  const auto attach = [this, AParent](int ANode) {
    std::vector<int>& siblings =
        AParent < 0 ? FRoots : FNodes[static_cast<std::size_t>(AParent)].Children;
    FNodes[static_cast<std::size_t>(ANode)].Row = static_cast<int>(siblings.size());
    FNodes[static_cast<std::size_t>(ANode)].Parent = AParent;
    siblings.push_back(ANode);
  };
  // Past the last group field, the rows become data nodes under AParent in their sorted order;
  // without group fields this happens at level 0 under the root.
  if (static_cast<std::size_t>(ALevel) >= FGroupFieldIndexes.size()) {
    for (const int row : ARows) {
      FNodes.push_back(TNode{});
      FNodes.back().DataRow = row;
      FNodes.back().Level = ALevel;
      FNodeOfRow[static_cast<std::size_t>(row)] = static_cast<int>(FNodes.size()) - 1;
      attach(static_cast<int>(FNodes.size()) - 1);
    }
    return static_cast<int>(ARows.size());
  }
  const int field = FGroupFieldIndexes[static_cast<std::size_t>(ALevel)];
  // Walks runs of equal group values: [first, end) ends at the first row that the provider's
  // Compare puts in a different group, the same test the sort used.
  std::size_t first = 0;
  while (first < ARows.size()) {
    const QVariant value = FProvider.index(ARows[first], field).data(TGridRole::Value);
    std::size_t end = first + 1;
    while (end < ARows.size() &&
           FProvider.Compare(field, value,
                             FProvider.index(ARows[end], field).data(TGridRole::Value)) == 0)
      ++end;
    FNodes.push_back(TNode{});
    const int node = static_cast<int>(FNodes.size()) - 1;
    FNodes[static_cast<std::size_t>(node)].Level = ALevel;
    FNodes[static_cast<std::size_t>(node)].GroupValue = value;
    attach(node);
    const std::vector<int> members(ARows.begin() + static_cast<long>(first),
                                   ARows.begin() + static_cast<long>(end));
    // The recursion returns how many data rows it placed, so Count covers all the rows nested
    // under the group, not just its direct children.
    const int count = BuildGroups(members, node, ALevel + 1);
    // The reference is taken only after the recursion, because pushing child nodes can reallocate
    // FNodes.
    TNode& group = FNodes[static_cast<std::size_t>(node)];
    group.Count = count;
    // The header uses the first member's display text. Example: the template "${groupValue}
    // (${rowCount})" for a group of 3 rows showing "Oslo" gives "Oslo (3)".
    group.GroupText =
        QString(FGroupHeader)
            .replace(QLatin1String("${groupValue}"), FProvider.DisplayText(ARows[first], field))
            .replace(QLatin1String("${rowCount}"), QString::number(count));
    first = end;
  }
  return static_cast<int>(ARows.size());
}

void TGridItemModel::Flatten(int ANode) {
  FItemOfNode[static_cast<std::size_t>(ANode)] = static_cast<int>(FItems.size());
  FItems.push_back(ANode);
  for (const int child : FNodes[static_cast<std::size_t>(ANode)].Children) Flatten(child);
}

const std::vector<int>& TGridItemModel::ChildrenOf(int ANode) const {
  return ANode < 0 ? FRoots : FNodes[static_cast<std::size_t>(ANode)].Children;
}

// Node numbers change with every rebuild, so a group is identified by its values from the root
// down, each followed by the unit separator. Example: groups "A" then "B" give "A\x1fB\x1f".
QString TGridItemModel::GroupPath(int ANode) const {
  QString path;
  for (int n = ANode; n >= 0; n = FNodes[static_cast<std::size_t>(n)].Parent)
    path.prepend(FNodes[static_cast<std::size_t>(n)].GroupValue.toString() + QChar(u'\x1f'));
  return path;
}

QModelIndex TGridItemModel::IndexOfNode(int ANode, int AColumn) const {
  if (ANode < 0) return QModelIndex();
  return createIndex(FNodes[static_cast<std::size_t>(ANode)].Row, AColumn,
                     static_cast<quintptr>(ANode));
}

void TGridItemModel::Relayout() {
  emit layoutAboutToBeChanged();
  // Before the rebuild, each persistent index is turned into a key that outlives node renumbering:
  // data rows by their row number, group rows by their path, along with the column.
  const QModelIndexList before = persistentIndexList();
  struct TKey {
    int DataRow;
    QString Group;
    int Column;
  };
  std::vector<TKey> keys;
  for (const QModelIndex& index : before) {
    const TNode& node = FNodes[static_cast<std::size_t>(index.internalId())];
    keys.push_back({node.DataRow,
                    node.DataRow < 0 ? GroupPath(static_cast<int>(index.internalId())) : QString(),
                    index.column()});
  }
  Build();
  QHash<QString, int> groups;
  for (std::size_t n = 0; n < FNodes.size(); ++n)
    if (FNodes[n].DataRow < 0) groups.insert(GroupPath(static_cast<int>(n)), static_cast<int>(n));
  QModelIndexList after;
  for (const TKey& key : keys) {
    // A data row the filter now hides has no node, and a group whose path vanished is missing from
    // the hash; both map to -1 and so to an invalid index.
    const int node = key.DataRow >= 0 ? FNodeOfRow[static_cast<std::size_t>(key.DataRow)]
                                      : groups.value(key.Group, -1);
    after.push_back(IndexOfNode(node, key.Column));
  }
  changePersistentIndexList(before, after);
  emit layoutChanged();
}

void TGridItemModel::ProviderDataChanged(const QModelIndex& ATopLeft,
                                         const QModelIndex& ABottomRight) {
  // With a filter, any changed value may change which rows are shown; a change in a sort or group
  // field may move rows. Either way a relayout is needed.
  bool ordering = static_cast<bool>(FFilter);
  for (int field = ATopLeft.column(); field <= ABottomRight.column(); ++field)
    ordering = ordering || field == FSortField ||
               std::find(FGroupFieldIndexes.begin(), FGroupFieldIndexes.end(), field) !=
                   FGroupFieldIndexes.end();
  if (ordering) {
    Relayout();
    return;
  }
  // Adjacent data rows can be far apart in the view, so the change is passed on one row at a time,
  // skipping rows that are not shown.
  for (int row = ATopLeft.row(); row <= ABottomRight.row(); ++row) {
    const int node = FNodeOfRow[static_cast<std::size_t>(row)];
    if (node >= 0)
      emit dataChanged(IndexOfNode(node, ATopLeft.column()),
                       IndexOfNode(node, ABottomRight.column()));
  }
}

QModelIndex TGridItemModel::IndexOfItem(int AItem, int AColumn) const {
  if (AItem < 0 || AItem >= ItemCount()) return QModelIndex();
  return IndexOfNode(FItems[static_cast<std::size_t>(AItem)], AColumn);
}

int TGridItemModel::ItemOfIndex(const QModelIndex& AIndex) const {
  // Indexes of another model, such as the provider itself, give -1 instead of being read as node
  // numbers.
  return AIndex.isValid() && AIndex.model() == this
             ? FItemOfNode[static_cast<std::size_t>(AIndex.internalId())]
             : -1;
}

int TGridItemModel::DataRowOfItem(int AItem) const {
  if (AItem < 0 || AItem >= ItemCount()) return -1;
  return FNodes[static_cast<std::size_t>(FItems[static_cast<std::size_t>(AItem)])].DataRow;
}

int TGridItemModel::ItemOfDataRow(int ADataRow) const {
  if (ADataRow < 0 || ADataRow >= static_cast<int>(FNodeOfRow.size())) return -1;
  const int node = FNodeOfRow[static_cast<std::size_t>(ADataRow)];
  return node < 0 ? -1 : FItemOfNode[static_cast<std::size_t>(node)];
}

bool TGridItemModel::IsGroupItem(int AItem) const {
  return AItem >= 0 && AItem < ItemCount() && DataRowOfItem(AItem) < 0;
}

QModelIndex TGridItemModel::index(int ARow, int AColumn, const QModelIndex& AParent) const {
  if (!hasIndex(ARow, AColumn, AParent)) return QModelIndex();
  const int parentNode = AParent.isValid() ? static_cast<int>(AParent.internalId()) : -1;
  return IndexOfNode(ChildrenOf(parentNode)[static_cast<std::size_t>(ARow)], AColumn);
}

QModelIndex TGridItemModel::parent(const QModelIndex& AChild) const {
  if (!AChild.isValid()) return QModelIndex();
  return IndexOfNode(FNodes[static_cast<std::size_t>(AChild.internalId())].Parent, 0);
}

int TGridItemModel::rowCount(const QModelIndex& AParent) const {
  // Only column 0 has children, as Qt tree views expect.
  if (AParent.column() > 0) return 0;
  return static_cast<int>(
      ChildrenOf(AParent.isValid() ? static_cast<int>(AParent.internalId()) : -1).size());
}

int TGridItemModel::columnCount(const QModelIndex&) const {
  return FProvider.FieldCount();
}

bool TGridItemModel::hasChildren(const QModelIndex& AParent) const {
  return rowCount(AParent) > 0;
}

QVariant TGridItemModel::data(const QModelIndex& AIndex, int ARole) const {
  if (!checkIndex(AIndex, CheckIndexOption::IndexIsValid)) return QVariant();
  const TNode& node = FNodes[static_cast<std::size_t>(AIndex.internalId())];
  if (node.DataRow >= 0) {
    // Data rows forward every other role to the provider, so a group level is reported only for
    // group rows.
    if (ARole == TGridRole::GroupLevel) return QVariant();
    return FProvider.index(node.DataRow, AIndex.column()).data(ARole);
  }
  switch (ARole) {
    case Qt::DisplayRole:
      // The group text appears only in the first column, so it is not repeated across the group
      // row's cells.
      return AIndex.column() == 0 ? QVariant(node.GroupText) : QVariant();
    case TGridRole::Value:
      return node.GroupValue;
    case TGridRole::DataRow:
      return -1;
    case TGridRole::IsGroup:
      return true;
    case TGridRole::GroupLevel:
      return node.Level;
    default:
      return QVariant();
  }
}

QVariant TGridItemModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const {
  if (AOrientation == Qt::Horizontal && ARole == Qt::DisplayRole && ASection >= 0 &&
      ASection < FProvider.FieldCount()) {
    const QString& header = FHeaders[static_cast<std::size_t>(ASection)];
    // A header set to an empty string stays empty; only a header never set (null) shows the
    // field's name.
    return header.isNull() ? FProvider.Field(ASection).Name : header;
  }
  return QAbstractItemModel::headerData(ASection, AOrientation, ARole);
}

Qt::ItemFlags TGridItemModel::flags(const QModelIndex& AIndex) const {
  if (!AIndex.isValid()) return Qt::NoItemFlags;
  const bool group = FNodes[static_cast<std::size_t>(AIndex.internalId())].DataRow < 0;
  // Data rows say they never have children, which lets views skip asking for them.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable |
         (group ? Qt::NoItemFlags : Qt::ItemNeverHasChildren);
}
