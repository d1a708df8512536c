#pragma once

#include <QChar>
#include <QString>

class QLineEdit;

// Key filters of the numeric edits. Each answers the character to let through, or the null
// character to swallow the key. The decimal separator is the localisation service's (the one the
// model layer formats and parses with).
//
// Decimal: backspace, the digits and one decimal separator; a second separator, a letter or a
// character above code 255 is swallowed.
QChar DecimalKeyPress(const QString& AText, QChar AKey);
// Integer: backspace and the digits.
QChar IntegerKeyPress(QChar AKey);

// Makes AEdit filter its typed characters (an edit keeps one filter: a later call replaces the
// earlier one). Only typed text is filtered: navigation, Tab, Enter and shortcuts pass as always.
void DecimalKeyPress(QLineEdit& AEdit);
void IntegerKeyPress(QLineEdit& AEdit);
