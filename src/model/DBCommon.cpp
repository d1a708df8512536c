/*
 * Finds attributes and relations of a class by name, names the base columns every record shares,
 * and parses the last-value text a device keeps: 12 date characters, 3 for the value and 2 for the
 * event. The date is split into year (4 digits), month, day, hour and minute (2 each).
 * TryLastValueDate reports a bad date as false, while LastValueDateEquals lets the error escape.
 */
#include "model/DBCommon.h"

#include <algorithm>

#include "foundation/Exceptions.h"

const TAttrInfo* TClassInfo::Attribute(const QString& AName) const {
  for (const TAttrInfo& attr : Attributes)
    if (attr.Name == AName) return &attr;
  return nullptr;
}

const TRelationInfo* TClassInfo::Relation(const QString& AName) const {
  for (const TRelationInfo& relation : Relations)
    if (relation.Name == AName) return &relation;
  return nullptr;
}

std::vector<TAttrInfo> TDBModel::BaseAttributes() {
  return {IntAttr(QStringLiteral("ID"), &TDBModel::FId),
          TextAttr(QStringLiteral("CreatedAt"), &TDBModel::FCreatedAt),
          TextAttr(QStringLiteral("Reserved"), &TDBModel::FReserved)};
}

namespace {

// A decimal piece of the item; 0 when it is not a number.
int PieceOrZero(const QString& AText, int AStart, int ALength) {
  bool ok = false;
  // A short piece still parses: from a 13-character text, Value comes from its last character
  // alone.
  const int value = AText.mid(AStart, ALength).toInt(&ok, 10);
  return ok ? value : 0;
}

int DatePiece(const QString& AText, int AStart, int ALength) {
  const QString piece = AText.mid(AStart, ALength);
  // A piece cut short by the end of the text fails here, so an 11-character date raises rather
  // than reading one minute digit.
  bool ok = piece.size() == ALength;
  const int value = ok ? piece.toInt(&ok, 10) : 0;
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(piece));
  return value;
}

}  // namespace

TLastValue TLastValue::Create(const QString& AValues) {
  TLastValue result;
  result.DateTime = AValues.left(12);
  result.Value = std::min(PieceOrZero(AValues, 12, 3), 999);
  result.Event = PieceOrZero(AValues, 15, 2);
  return result;
}

bool TryLastValueDate(const TLastValue& AValue, TDateTime& ADate) {
  try {
    const QString& t = AValue.DateTime;
    return TDateTime::TryEncode(DatePiece(t, 0, 4), DatePiece(t, 4, 2), DatePiece(t, 6, 2),
                                DatePiece(t, 8, 2), DatePiece(t, 10, 2), 0, 0, ADate);
  } catch (const EConvertError&) {
    // A piece that is no number ends in false, like a date TryEncode rejects.
    return false;
  }
}

bool LastValueDateEquals(const TLastValue& AValue, TDateTime ADate) {
  const QString& t = AValue.DateTime;
  const TDateTime item =
      TDateTime::Encode(DatePiece(t, 0, 4), DatePiece(t, 4, 2), DatePiece(t, 6, 2),
                        DatePiece(t, 8, 2), DatePiece(t, 10, 2));
  return item == ADate;
}
