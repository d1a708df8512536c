#pragma once

#include <QAbstractItemModel>
#include <QString>
#include <functional>
#include <vector>

#include "view/grid/GridProvider.h"

// One field the rows are grouped by, with the order of its groups.
struct TGridGroupField {
  QString Field;
  Qt::SortOrder Order = Qt::AscendingOrder;
};

// What a grid view shows of its provider: the data rows filtered, sorted and grouped. Group rows
// (one level per group field) hold their data rows as children. An item is a row of this model
// in the order the view lists them (depth first, groups included); item indexes change with every
// sort, data rows never do. A sort, a regrouping or a changed value of a sort or group field keeps
// the views' current and selected rows on their data rows.
class TGridItemModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  explicit TGridItemModel(TGridProvider& AProvider, QObject* AParent = nullptr);

  TGridProvider& Provider() const { return FProvider; }

  // Sorts the data rows by a field (-1: by data row). Ties keep the data row order.
  void sort(int AColumn, Qt::SortOrder AOrder = Qt::AscendingOrder) override;
  int SortField() const { return FSortField; }
  Qt::SortOrder SortOrder() const { return FSortOrder; }

  // Groups by the fields, outermost first; an empty list shows the rows flat.
  void SetGroupFields(std::vector<TGridGroupField> AFields);
  const std::vector<TGridGroupField>& GroupFields() const { return FGroupFields; }
  // The text of a group row: "${groupValue}" is the group's value as its cells show it,
  // "${rowCount}" the number of data rows in it.
  void SetGroupHeader(const QString& ATemplate);
  // Shows only the data rows the function accepts; an empty function shows all.
  void SetFilter(std::function<bool(int ADataRow)> AFilter);
  void SetHeader(const QString& AField, const QString& AText);

  int ItemCount() const { return static_cast<int>(FItems.size()); }
  QModelIndex IndexOfItem(int AItem, int AColumn = 0) const;
  // -1 for an invalid index.
  int ItemOfIndex(const QModelIndex& AIndex) const;
  // -1 for a group row or an item that does not exist.
  int DataRowOfItem(int AItem) const;
  // -1 when the data row is filtered out or does not exist.
  int ItemOfDataRow(int ADataRow) const;
  bool IsGroupItem(int AItem) const;
  // The data rows shown.
  int DataRowCount() const { return FDataRowCount; }

  QModelIndex index(int ARow, int AColumn,
                    const QModelIndex& AParent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& AChild) const override;
  int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation,
                      int ARole = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& AIndex) const override;

 private:
  struct TNode {
    int Parent = -1;
    int Row = 0;
    int DataRow = -1;
    int Level = 0;
    int Count = 0;
    QVariant GroupValue;
    QString GroupText;
    std::vector<int> Children;
  };

  void Build();
  int BuildGroups(const std::vector<int>& ARows, int AParent, int ALevel);
  void Flatten(int ANode);
  int CompareRows(int A, int B) const;
  const std::vector<int>& ChildrenOf(int ANode) const;
  QString GroupPath(int ANode) const;
  QModelIndex IndexOfNode(int ANode, int AColumn) const;
  // Rebuilds as a layout change, keeping persistent indexes on their data rows and groups.
  void Relayout();
  void ProviderDataChanged(const QModelIndex& ATopLeft, const QModelIndex& ABottomRight);

  TGridProvider& FProvider;
  int FSortField = -1;
  Qt::SortOrder FSortOrder = Qt::AscendingOrder;
  std::vector<TGridGroupField> FGroupFields;
  std::vector<int> FGroupFieldIndexes;
  QString FGroupHeader = QStringLiteral("${groupValue}");
  std::function<bool(int)> FFilter;
  std::vector<QString> FHeaders;

  std::vector<TNode> FNodes;
  std::vector<int> FRoots;
  std::vector<int> FItems;       // node of each item
  std::vector<int> FItemOfNode;  // item of each node
  std::vector<int> FNodeOfRow;   // node of each data row, -1 when filtered out
  int FDataRowCount = 0;
};
