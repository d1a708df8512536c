#pragma once

#include <QChar>
#include <QString>

// The logbook's value cells hold texts ("Lo", "Hi", "69", "3,8"), not numbers, so a limit is
// turned into a regular expression that matches exactly the texts beyond it: below the hypo
// limit (and "Lo"), or above the hyper limit (and "Hi"), both strict. ALimit is written like the
// cells: whole mg/dL, or mmol/L with one decimal and ADecimalSeparator.
struct TGlucosePattern {
  static QString Hypo(const QString& ALimit, int AUnit, QChar ADecimalSeparator);
  static QString Hyper(const QString& ALimit, int AUnit, QChar ADecimalSeparator);
};
