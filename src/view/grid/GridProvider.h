#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

#include "foundation/DateTime.h"

// The type of a grid field.
enum class TGridFieldType { gfInteger, gfText, gfBoolean, gfDateTime };

// The roles the grid's models answer besides Qt's.
namespace TGridRole {
// The stored value (int, QString, bool, or TDateTime's day number as double).
inline constexpr int Value = Qt::UserRole + 1;
// The data row of an item; -1 for a group row.
inline constexpr int DataRow = Qt::UserRole + 2;
// Whether the item is a group row.
inline constexpr int IsGroup = Qt::UserRole + 3;
// A group row's nesting level (0 = outermost).
inline constexpr int GroupLevel = Qt::UserRole + 4;
}  // namespace TGridRole

// Orders two stored values of a field: negative, 0, positive.
using TGridComparer = std::function<int(const QVariant& A, const QVariant& B)>;

struct TGridField {
  QString Name;
  TGridFieldType Type = TGridFieldType::gfText;
};

// The data of a grid: named, typed fields (one column each) and data rows. A data row keeps its
// number whatever the view does with it: sorting and grouping happen in the view's model, so a
// row means the same record until the owner changes the row count. A write that does not change
// the value notifies nothing.
class TGridProvider : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TGridProvider(std::vector<TGridField> AFields, QObject* AParent = nullptr);

  int FieldCount() const { return static_cast<int>(FFields.size()); }
  const TGridField& Field(int AIndex) const { return FFields.at(static_cast<std::size_t>(AIndex)); }
  // The index of a field name; -1 when there is none.
  int FieldIndex(const QString& AName) const;

  int RowCount() const { return FRowCount; }
  // New rows hold the empty value of each field (0, "", false, 0.0); rows past the count go.
  void SetRowCount(int ACount);

  // Update bracket: changes inside it reach the views as one reset at the outermost EndUpdate.
  void BeginUpdate();
  void EndUpdate();

  // The stored value; raises when the row or the field does not exist.
  QVariant GetValue(int ARow, const QString& AField) const;
  // Stores the value converted to the field's type; returns whether it changed.
  bool SetValue(int ARow, const QString& AField, const QVariant& AValue);

  // How the views order a field; by default by its type (texts as texts).
  void SetComparer(const QString& AField, TGridComparer AComparer);
  int Compare(int AFieldIndex, const QVariant& A, const QVariant& B) const;

  // The text a cell shows: integers and texts as they are, booleans "True"/"False", dates as
  // their ISO text unless a display function is set for the field.
  QString DisplayText(int ARow, int AFieldIndex) const;
  void SetDisplayText(const QString& AField, std::function<QString(const QVariant&)> AText);

  int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation,
                      int ARole = Qt::DisplayRole) const override;

 private:
  int CheckedField(const QString& AName) const;
  void CheckRow(int ARow) const;
  QVariant EmptyValue(int AFieldIndex) const;
  QVariant Converted(int AFieldIndex, const QVariant& AValue) const;

  std::vector<TGridField> FFields;
  std::vector<std::vector<QVariant>> FRows;
  std::vector<TGridComparer> FComparers;
  std::vector<std::function<QString(const QVariant&)>> FTexts;
  int FRowCount = 0;
  int FUpdating = 0;
};
