#pragma once

#include <QString>
#include <array>

// The steps of a meter's transfer plan.
enum class THcpSequence { hsNone, hsReadDvcInfo, hsReadMeasure, hsWriteID, hsWriteDate };

inline constexpr std::array<THcpSequence, 5> AllHcpSequences{
    THcpSequence::hsNone, THcpSequence::hsReadDvcInfo, THcpSequence::hsReadMeasure,
    THcpSequence::hsWriteID, THcpSequence::hsWriteDate};

// The step's name as the log shows it ("hsReadMeasure").
QString HcpSequenceToStr(THcpSequence AValue);
