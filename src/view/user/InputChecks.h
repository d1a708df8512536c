#pragma once

#include <QString>

// Pattern checks of typed input. A match anywhere in the text counts unless the pattern anchors
// it, and letters are compared case-sensitively.

// An e-mail address somewhere in the text; the letter classes are lower-case only.
bool IsValidEmail(const QString& AText);
// Digits with at most one "." before the last digit, at the end of the text.
bool IsValidDecimal(const QString& AText);
// Digits only.
bool IsValidInteger(const QString& AText);
