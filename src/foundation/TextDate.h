#pragma once

#include <QString>

#include "foundation/DateTime.h"

// The date text that lists, records and the database carry: "YYYY-MM-DD HH:NN:SS.ZZZ".
// Always written with ":" so a value is read back the same whatever the regional settings.
QString DateTimeToIsoStr(TDateTime AValue);

// Reads the text by fixed positions, ignoring the separator characters.
bool TryIsoStrToDateTime(QStringView AText, TDateTime& AResult);

// As TryIsoStrToDateTime; text that does not hold a date reads as the current time and is logged.
TDateTime IsoStrToDateTime(const QString& AText);
