#pragma once

#include <QChar>
#include <QString>
#include <functional>

class QLineEdit;

// Key filters of the numeric edits. Each answers the character to let through, or the null
// character to swallow the key. A user types "." or "," as the decimal separator whatever the
// language; the edit shows it as the language's own.
//
// Decimal: backspace, the digits and one decimal separator; a second separator, a letter or a
// character above code 255 is swallowed.
QChar DecimalKeyPress(const QString& AText, QChar AKey);
// Integer: backspace and the digits. A separator passes too: swallowed, it would turn "65.5" into
// another number, 655; shown, the field is seen to hold no whole number.
QChar IntegerKeyPress(QChar AKey);

// Makes AEdit filter its typed characters (an edit keeps one filter: a later call replaces the
// earlier one). Only typed text is filtered: navigation, Tab, Enter and shortcuts pass as always.
// Every separator that reaches the text, typed or pasted, is shown as ASeparator (by default the
// localisation service's, the one the model layer formats and parses with).
using TSeparatorSource = std::function<QChar()>;
void DecimalKeyPress(QLineEdit& AEdit, TSeparatorSource ASeparator = {});
void IntegerKeyPress(QLineEdit& AEdit, TSeparatorSource ASeparator = {});
