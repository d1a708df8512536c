/*
 * Gives ".csv" for CSV and ".xls" for every other format.
 */
#include "viewmodel/Export.h"

QString TOutputFmtHelper::Extension(TOutputFmt AValue) {
  return AValue == TOutputFmt::ofCsv ? QStringLiteral(".csv") : QStringLiteral(".xls");
}
