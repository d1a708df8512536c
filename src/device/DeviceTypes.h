#pragma once

#include <QString>
#include <functional>
#include <initializer_list>

#include "foundation/DateTime.h"
#include "foundation/Types.h"

// The link of the connected meter; only the first four are ever set, the rest are reserved.
enum class TDvcChipset {
  dcNone,
  dcCP210x,
  dcFelica,
  dcSIC4310,
  dcBluetooth,
  dcProlific,
  dcSimpleTCP,
  dcMockCustomComport,
};

// The tag kind the NFC reader found.
enum class TNFCTag { ntNone, ntFelica, ntSIC4310 };

// One exchange with a meter, chosen by the main view model for each transfer.
enum class TPacketScenario {
  psNone,
  psRead,
  psWrite,
  psReadDvcInfo,
  psReadMeasurements,
  psReadDvcPreference,
  psWriteID,
  psWriteDate,
  psWriteDvcPreference,
};

// Steps of the serial protocol as the step log names them.
enum class TSerialStepName {
  ssnNone,
  ssnSearchingHOST,
  ssnSearchedDvc,
  ssnSendingID,
  ssnSendData,
  ssnReceived,
  ssnWritingID,
  ssnWritingDate,
  ssnUpdated,
  ssnEnd_Comm,
};

// What one lipid record holds.
enum class TPlenorTestedKind { ltkNone, ltkMulti, ltkTC, ltkTG, ltkHDL, ltkBG };

// How TDeviceIDGenerator makes an identifier.
enum class TDeviceIDGenerateKind { digkGUID, digkOvoModel, digkFactory, digkCustorm };

// Value names, as messages, logs and stored keys show them.
QString PacketScenarioToStr(TPacketScenario AValue);
QString DvcChipsetToStr(TDvcChipset AValue);
QString NFCTagToStr(TNFCTag AValue);
QString PlenorTestedKindToStr(TPlenorTestedKind AValue);
// The step-log name: the value name without its "ssn" prefix ("SearchingHOST", "End_Comm").
QString SerialStepNameToStr(TSerialStepName AValue);
// The tag whose value name is exactly AText (letter case counts); ntNone for any other text.
TNFCTag StrToNFCTag(const QString& AText);

bool DvcChipsetIn(TDvcChipset AValue, std::initializer_list<TDvcChipset> AValues);
inline bool DvcChipsetEquals(TDvcChipset A, TDvcChipset B) {
  return A == B;
}

// Callbacks between the transports, the device facade and the main view model.
using TProcScenario = std::function<void(TPacketScenario& AScenario)>;
using TProcScenarioResult =
    std::function<void(TPacketScenario AScenario, bool ASuccess, const TBytes& ABytes)>;
using TProcScenarioBytes = std::function<void(TPacketScenario AScenario, const TBytes& ABytes)>;
using TProcDeviceIDReq = std::function<void(QString& AID, QString& AIDCode)>;
using TProcDateTimeReq = std::function<void(TDateTime& ADateTime)>;
// Step name padded to 13 characters; ASend is true for bytes sent, false for bytes received.
using TProcStep = std::function<void(const QString& AStep, bool ASend, const TBytes& ABytes)>;
