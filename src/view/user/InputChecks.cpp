/*
 * Regular-expression checks of text typed in the user dialog; each pattern is compiled once, on
 * its first use.
 */
#include "view/user/InputChecks.h"

#include <QRegularExpression>

namespace {

bool Matches(const QRegularExpression& APattern, const QString& AText) {
  // hasMatch is true when the pattern matches anywhere in the text, unless the pattern itself is
  // anchored.
  return APattern.match(AText).hasMatch();
}

}  // namespace

bool IsValidEmail(const QString& AText) {
  static const QRegularExpression pattern(QStringLiteral(
      R"([a-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\.[a-z0-9!#$%&'*+/=?^_`{|}~-]+)*@(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?)"));
  return Matches(pattern, AText);
}

bool IsValidDecimal(const QString& AText) {
  static const QRegularExpression pattern(QStringLiteral(R"([0-9]*\.?[0-9]+$)"));
  return Matches(pattern, AText);
}

bool IsValidInteger(const QString& AText) {
  static const QRegularExpression pattern(QStringLiteral(R"(^\d+$)"));
  // Anchored at both ends: "12" passes, while "12a" and the empty text fail.
  return Matches(pattern, AText);
}
