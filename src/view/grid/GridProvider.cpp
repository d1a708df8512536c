/*
 * Stores the grid's data: a table of rows holding one QVariant per field, converted to the field's
 * type on write and exposed as a flat Qt table model. Changes normally signal row inserts,
 * removals and cell changes one by one; between BeginUpdate and EndUpdate they are silent and the
 * whole batch ends in a single model reset. Per field, a comparer and a display text function can
 * replace the type's default ordering and text, which the item model uses for sorting and group
 * headers.
 */
#include "view/grid/GridProvider.h"

#include "foundation/Exceptions.h"
#include "foundation/TextDate.h"

namespace {

int Sign(double AValue) {
  return AValue < 0 ? -1 : AValue > 0 ? 1 : 0;
}

}  // namespace

TGridProvider::TGridProvider(std::vector<TGridField> AFields, QObject* AParent)
    : QAbstractTableModel(AParent),
      FFields(std::move(AFields)),
      FComparers(FFields.size()),
      FTexts(FFields.size()) {}

int TGridProvider::FieldIndex(const QString& AName) const {
  for (std::size_t i = 0; i < FFields.size(); ++i)
    if (FFields[i].Name == AName) return static_cast<int>(i);
  return -1;
}

int TGridProvider::CheckedField(const QString& AName) const {
  const int index = FieldIndex(AName);
  if (index < 0) throw Exception(QStringLiteral("Field %1 not found").arg(AName));
  return index;
}

void TGridProvider::CheckRow(int ARow) const {
  if (ARow < 0 || ARow >= FRowCount)
    throw EArgumentOutOfRangeException(QStringLiteral("Row index out of range (%1)").arg(ARow));
}

// New rows are filled with these values so that each cell already holds its field's type;
// date-times are stored as doubles.
QVariant TGridProvider::EmptyValue(int AFieldIndex) const {
  switch (Field(AFieldIndex).Type) {
    case TGridFieldType::gfInteger:
      return 0;
    case TGridFieldType::gfBoolean:
      return false;
    case TGridFieldType::gfDateTime:
      return 0.0;
    case TGridFieldType::gfText:
      break;
  }
  return QString();
}

// Values are stored in the field's type, so SetValue's equality test compares like with like:
// setting "5" on an integer field that holds 5 changes nothing.
QVariant TGridProvider::Converted(int AFieldIndex, const QVariant& AValue) const {
  switch (Field(AFieldIndex).Type) {
    case TGridFieldType::gfInteger:
      return AValue.toInt();
    case TGridFieldType::gfBoolean:
      return AValue.toBool();
    case TGridFieldType::gfDateTime:
      return AValue.toDouble();
    case TGridFieldType::gfText:
      break;
  }
  return AValue.toString();
}

void TGridProvider::SetRowCount(int ACount) {
  // Negative counts become 0; shrinking drops the values of the removed rows.
  ACount = std::max(0, ACount);
  if (ACount == FRowCount) return;
  const auto fill = [this](std::vector<QVariant>& ARow) {
    ARow.clear();
    for (int f = 0; f < FieldCount(); ++f) ARow.push_back(EmptyValue(f));
  };
  // Inside an update the final reset tells the views everything, so no insert or remove signals
  // are sent.
  if (FUpdating) {
    FRows.resize(static_cast<std::size_t>(ACount));
    for (int r = FRowCount; r < ACount; ++r) fill(FRows[static_cast<std::size_t>(r)]);
    FRowCount = ACount;
    return;
  }
  if (ACount > FRowCount) {
    beginInsertRows(QModelIndex(), FRowCount, ACount - 1);
    FRows.resize(static_cast<std::size_t>(ACount));
    for (int r = FRowCount; r < ACount; ++r) fill(FRows[static_cast<std::size_t>(r)]);
    FRowCount = ACount;
    endInsertRows();
  } else {
    beginRemoveRows(QModelIndex(), ACount, FRowCount - 1);
    FRows.resize(static_cast<std::size_t>(ACount));
    FRowCount = ACount;
    endRemoveRows();
  }
}

void TGridProvider::BeginUpdate() {
  // Updates nest: only the outermost BeginUpdate starts the reset and only the matching EndUpdate
  // ends it; an EndUpdate without a BeginUpdate is ignored.
  if (FUpdating++ == 0) beginResetModel();
}

void TGridProvider::EndUpdate() {
  if (FUpdating == 0) return;
  if (--FUpdating == 0) endResetModel();
}

QVariant TGridProvider::GetValue(int ARow, const QString& AField) const {
  const int field = CheckedField(AField);
  CheckRow(ARow);
  return FRows[static_cast<std::size_t>(ARow)][static_cast<std::size_t>(field)];
}

bool TGridProvider::SetValue(int ARow, const QString& AField, const QVariant& AValue) {
  const int field = CheckedField(AField);
  CheckRow(ARow);
  QVariant& cell = FRows[static_cast<std::size_t>(ARow)][static_cast<std::size_t>(field)];
  const QVariant value = Converted(field, AValue);
  if (cell == value) return false;
  cell = value;
  // Inside an update the change is covered by the closing reset.
  if (!FUpdating) {
    const QModelIndex changed = index(ARow, field);
    emit dataChanged(changed, changed);
  }
  return true;
}

void TGridProvider::SetComparer(const QString& AField, TGridComparer AComparer) {
  FComparers[static_cast<std::size_t>(CheckedField(AField))] = std::move(AComparer);
}

int TGridProvider::Compare(int AFieldIndex, const QVariant& A, const QVariant& B) const {
  // A comparer set for the field replaces the type's ordering entirely.
  if (const TGridComparer& comparer = FComparers[static_cast<std::size_t>(AFieldIndex)])
    return comparer(A, B);
  switch (Field(AFieldIndex).Type) {
    case TGridFieldType::gfInteger:
      // The difference is taken as a double, so extreme values such as INT_MIN and INT_MAX cannot
      // overflow.
      return Sign(A.toInt() - static_cast<double>(B.toInt()));
    case TGridFieldType::gfBoolean:
      return Sign(A.toInt() - static_cast<double>(B.toInt()));
    case TGridFieldType::gfDateTime:
      // Times are compared by their millisecond values, so times less than a millisecond apart
      // count as equal.
      return Sign(static_cast<double>(TDateTime(A.toDouble()).ToMilliseconds() -
                                      TDateTime(B.toDouble()).ToMilliseconds()));
    case TGridFieldType::gfText:
      break;
  }
  // Text fields use QString::compare, which orders by character codes and is case sensitive.
  return A.toString().compare(B.toString());
}

QString TGridProvider::DisplayText(int ARow, int AFieldIndex) const {
  const QVariant& value =
      FRows[static_cast<std::size_t>(ARow)][static_cast<std::size_t>(AFieldIndex)];
  // A display text function set for the field takes over for every type.
  if (const auto& text = FTexts[static_cast<std::size_t>(AFieldIndex)]) return text(value);
  switch (Field(AFieldIndex).Type) {
    case TGridFieldType::gfBoolean:
      return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TGridFieldType::gfDateTime:
      return DateTimeToIsoStr(TDateTime(value.toDouble()));
    default:
      return value.toString();
  }
}

void TGridProvider::SetDisplayText(const QString& AField,
                                   std::function<QString(const QVariant&)> AText) {
  FTexts[static_cast<std::size_t>(CheckedField(AField))] = std::move(AText);
}

int TGridProvider::rowCount(const QModelIndex& AParent) const {
  return AParent.isValid() ? 0 : FRowCount;
}

int TGridProvider::columnCount(const QModelIndex& AParent) const {
  return AParent.isValid() ? 0 : FieldCount();
}

QVariant TGridProvider::data(const QModelIndex& AIndex, int ARole) const {
  if (!checkIndex(AIndex, CheckIndexOption::IndexIsValid)) return QVariant();
  // Views get the text for display and the stored value under the Value role; the DataRow and
  // IsGroup roles answer the same questions the item model answers for its group rows.
  switch (ARole) {
    case Qt::DisplayRole:
      return DisplayText(AIndex.row(), AIndex.column());
    case TGridRole::Value:
      return FRows[static_cast<std::size_t>(AIndex.row())]
                  [static_cast<std::size_t>(AIndex.column())];
    case TGridRole::DataRow:
      return AIndex.row();
    case TGridRole::IsGroup:
      return false;
    default:
      return QVariant();
  }
}

QVariant TGridProvider::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const {
  if (AOrientation == Qt::Horizontal && ARole == Qt::DisplayRole && ASection >= 0 &&
      ASection < FieldCount())
    return Field(ASection).Name;
  return QAbstractTableModel::headerData(ASection, AOrientation, ARole);
}
