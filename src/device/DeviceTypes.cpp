/*
 * Turns the device enumerations into their value names and back. Each enumeration has a table of
 * names kept in its declaration order, so a value's ordinal is its index in that table. Every
 * forward lookup goes through one helper, and only the tag kind has a reverse lookup.
 */
#include "device/DeviceTypes.h"

#include <algorithm>
#include <array>

namespace {

// Indexes the table by the value's ordinal with at(), so an ordinal past the table's end raises
// std::out_of_range rather than reading past it.
template <std::size_t N, typename E>
QString NameOf(const std::array<const char*, N>& ANames, E AValue) {
  return QString::fromLatin1(ANames.at(static_cast<std::size_t>(AValue)));
}

// A value added to one of the enumerations needs its name added to its table at the same position,
// or every name after it shifts by one.
constexpr std::array<const char*, 9> ScenarioNames{"psNone",
                                                   "psRead",
                                                   "psWrite",
                                                   "psReadDvcInfo",
                                                   "psReadMeasurements",
                                                   "psReadDvcPreference",
                                                   "psWriteID",
                                                   "psWriteDate",
                                                   "psWriteDvcPreference"};

constexpr std::array<const char*, 8> ChipsetNames{"dcNone",      "dcCP210x",           "dcFelica",
                                                  "dcSIC4310",   "dcBluetooth",        "dcProlific",
                                                  "dcSimpleTCP", "dcMockCustomComport"};

constexpr std::array<const char*, 3> TagNames{"ntNone", "ntFelica", "ntSIC4310"};

constexpr std::array<const char*, 6> TestedKindNames{"ltkNone", "ltkMulti", "ltkTC",
                                                     "ltkTG",   "ltkHDL",   "ltkBG"};

constexpr std::array<const char*, 10> StepNames{
    "ssnNone",     "ssnSearchingHOST", "ssnSearchedDvc", "ssnSendingID", "ssnSendData",
    "ssnReceived", "ssnWritingID",     "ssnWritingDate", "ssnUpdated",   "ssnEnd_Comm"};

}  // namespace

QString PacketScenarioToStr(TPacketScenario AValue) {
  return NameOf(ScenarioNames, AValue);
}

QString DvcChipsetToStr(TDvcChipset AValue) {
  return NameOf(ChipsetNames, AValue);
}

QString NFCTagToStr(TNFCTag AValue) {
  return NameOf(TagNames, AValue);
}

QString PlenorTestedKindToStr(TPlenorTestedKind AValue) {
  return NameOf(TestedKindNames, AValue);
}

QString SerialStepNameToStr(TSerialStepName AValue) {
  // Drops the first three characters, the "ssn" prefix, so ssnNone gives "None".
  return NameOf(StepNames, AValue).mid(3);
}

// Compares the text against each tag name in turn; "ntNone" and any unmatched text both give
// ntNone.
TNFCTag StrToNFCTag(const QString& AText) {
  for (std::size_t i = 0; i < TagNames.size(); ++i)
    if (AText == QLatin1String(TagNames[i])) return static_cast<TNFCTag>(i);
  return TNFCTag::ntNone;
}

bool DvcChipsetIn(TDvcChipset AValue, std::initializer_list<TDvcChipset> AValues) {
  return std::find(AValues.begin(), AValues.end(), AValue) != AValues.end();
}
