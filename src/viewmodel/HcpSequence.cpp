/*
 * Gives each transfer-plan step the name the log shows; a value outside the five named steps
 * leaves the switch and comes out as its number.
 */
#include "viewmodel/HcpSequence.h"

QString HcpSequenceToStr(THcpSequence AValue) {
  switch (AValue) {
    case THcpSequence::hsNone:
      return QStringLiteral("hsNone");
    case THcpSequence::hsReadDvcInfo:
      return QStringLiteral("hsReadDvcInfo");
    case THcpSequence::hsReadMeasure:
      return QStringLiteral("hsReadMeasure");
    case THcpSequence::hsWriteID:
      return QStringLiteral("hsWriteID");
    case THcpSequence::hsWriteDate:
      return QStringLiteral("hsWriteDate");
  }
  return QString::number(static_cast<int>(AValue));
}
