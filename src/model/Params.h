#pragma once

#include <QString>

#include "foundation/Format.h"

// The program's command line and folder (the program takes no options).
class TParams {
 public:
  static QString ExeName();
  // With a trailing separator.
  static QString ExePath();
  static QString FullPath();
  static int Count();
  static QString Items(int AIndex);
};

// Formats the message and discards it: a format that does not match its arguments still raises.
void DebugLog(const QString& AFmt, TFormatArgs AArgs);
