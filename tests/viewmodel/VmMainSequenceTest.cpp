/*
 * Drives the main view model's transfer plan through a table of cases. Each case plugs in a fake
 * cable or reader and gives the meter's device information. It then replays the transport events
 * that reach the starting state and reports one more event. The test checks where the plan's
 * cursor stands, which scenario the transport is asked for next, and which router keys that last
 * step alone notified. The model and the socket are freed and both fakes unplugged after every
 * case, so each case connects afresh.
 */
#include <gtest/gtest.h>

#include "viewmodel/VmTestSupport.h"

namespace {

using namespace tk_test;
using S = TPacketScenario;
using enum THcpSequence;

// One thing a transport reports.
struct TEvent {
  // Each constant below sets Kind; Scenario and Success matter only for End.
  enum class TKind { Begin, SendingID, End } Kind;
  S Scenario = S::psNone;
  bool Success = true;
};
const TEvent Begin{TEvent::TKind::Begin};
const TEvent SendingID{TEvent::TKind::SendingID};
// An end of transfer for the given scenario, counted as a success unless stated otherwise.
TEvent End(S AScenario, bool ASuccess = true) {
  return TEvent{TEvent::TKind::End, AScenario, ASuccess};
}

enum class TLink { Cable, Reader };

struct TCase {
  const char* Name;
  TLink Link;
  // The meter's device-information list, as "name=value" lines.
  QStringList Info;
  // Reported after the plan was set up afresh, to reach the state the step starts from.
  std::vector<TEvent> Before;
  TEvent Step;
  // Cursor is the plan step expected after Step, and Scenario is the one the transport is asked
  // for next.
  THcpSequence Cursor;
  S Scenario;
  // The router keys notified by the step, without the conversion's progress.
  QStringList Notified;
};

// The computer's clock is 2020-06-15 12:30:00 (TServicesFixture).
const QString Known = "ID=0B0C0F";
// The identifier codes are 32 characters long. The cases treat all '1' as a meter with its
// identifier and all 'A' as one without.
const QString KnownCode = "IDCode=" + QString(32, '1');
const QString FactoryCode = "IDCode=" + QString(32, 'A');
const QString Tag = "NFCTag=ntFelica";
const QString QX62 = "Model=48";
const QString QX38 = "Model=23";

// The cable write cases build on each other: each Before list is the previous case's Before plus
// its Step. For the reader's clock the computer shows 12:30:00. At 12:28:59 the meter is 61 s
// behind and its readings are read. At 12:28:58 (62 s behind) or 12:31:02 (62 s ahead) the date is
// written first.
const TCase Cases[] = {
    {"cable: a search steps onto the read",
     TLink::Cable,
     {QX62, Known, KnownCode},
     {},
     Begin,
     hsReadMeasure,
     S::psReadMeasurements,
     {}},
    {"cable: a known meter not in the database is shown unstored",
     TLink::Cable,
     {QX62, Known, KnownCode},
     {Begin, SendingID},
     End(S::psReadMeasurements),
     hsNone,
     S::psNone,
     {"enGlucoseFromDevice(0)", "enGlucoseTimeLineDraw"}},
    {"cable: a meter without identifier keeps the read for the write",
     TLink::Cable,
     {QX62, Known, FactoryCode},
     {Begin, SendingID},
     End(S::psReadMeasurements),
     hsReadMeasure,
     S::psReadMeasurements,
     {"enDeviceWriteIDDlgOpen"}},
    {"cable: the next search writes the identifier",
     TLink::Cable,
     {QX62, Known, FactoryCode},
     {Begin, SendingID, End(S::psReadMeasurements)},
     Begin,
     hsWriteID,
     S::psWriteID,
     {}},
    {"cable: the written identifier shows the readings, the date comes next",
     TLink::Cable,
     {QX62, Known, FactoryCode},
     {Begin, SendingID, End(S::psReadMeasurements), Begin},
     End(S::psWriteID),
     hsWriteDate,
     S::psWriteDate,
     {"enDeviceWriteID", "enGlucoseFromDevice(0)", "enGlucoseTimeLineDraw"}},
    {"cable: at the end of the plan a search stays on the date",
     TLink::Cable,
     {QX62, Known, FactoryCode},
     {Begin, SendingID, End(S::psReadMeasurements), Begin, End(S::psWriteID)},
     Begin,
     hsWriteDate,
     S::psWriteDate,
     {}},
    {"cable: the written date ends the plan",
     TLink::Cable,
     {QX62, Known, FactoryCode},
     {Begin, SendingID, End(S::psReadMeasurements), Begin, End(S::psWriteID), Begin},
     End(S::psWriteDate),
     hsNone,
     S::psNone,
     {"enDeviceWriteDate"}},
    {"cable: a meter of an NFC model without identifier is not shown",
     TLink::Cable,
     {QX38, Known, FactoryCode},
     {Begin, SendingID},
     End(S::psReadMeasurements),
     hsNone,
     S::psNone,
     {}},
    {"cable: a failed transfer rewinds the plan",
     TLink::Cable,
     {QX62, Known, FactoryCode},
     {Begin, SendingID, End(S::psReadMeasurements), Begin},
     End(S::psWriteID, false),
     hsNone,
     S::psNone,
     {}},
    {"cable: an exchange of nothing goes back to the start",
     TLink::Cable,
     {QX62},
     {Begin},
     End(S::psNone),
     hsNone,
     S::psNone,
     {}},
    {"reader: a poll turn with a tag plans the identity read",
     TLink::Reader,
     {Tag, QX38},
     {},
     Begin,
     hsReadDvcInfo,
     S::psReadDvcInfo,
     {}},
    {"reader: a poll turn without a tag plans nothing",
     TLink::Reader,
     {"NFCTag=ntNone"},
     {Begin, SendingID},
     Begin,
     hsNone,
     S::psNone,
     {}},
    {"reader: an accepted identity plans the readings",
     TLink::Reader,
     {Tag, QX38},
     {Begin},
     SendingID,
     hsReadMeasure,
     S::psReadMeasurements,
     {}},
    {"reader: a clock 61 seconds off is read",
     TLink::Reader,
     {Tag, QX38, "Cnt=5", "Date=2020-06-15 12:28:59.000"},
     {Begin, SendingID},
     End(S::psReadDvcInfo),
     hsReadMeasure,
     S::psReadMeasurements,
     {}},
    {"reader: a clock 62 seconds behind is set first",
     TLink::Reader,
     {Tag, QX38, "Cnt=5", "Date=2020-06-15 12:28:58.000"},
     {Begin, SendingID},
     End(S::psReadDvcInfo),
     hsWriteDate,
     S::psWriteDate,
     {}},
    {"reader: a clock 62 seconds ahead is set first",
     TLink::Reader,
     {Tag, QX38, "Cnt=5", "Date=2020-06-15 12:31:02.000"},
     {Begin, SendingID},
     End(S::psReadDvcInfo),
     hsWriteDate,
     S::psWriteDate,
     {}},
    {"reader: a meter without readings is asked for its identity again",
     TLink::Reader,
     {Tag, QX38, "Cnt=0", "Date=2020-06-15 12:20:00.000"},
     {Begin, SendingID},
     End(S::psReadDvcInfo),
     hsReadDvcInfo,
     S::psReadDvcInfo,
     {}},
    {"reader: a meter without identifier is not shown",
     TLink::Reader,
     {Tag, QX38, "Cnt=5", Known, FactoryCode},
     {Begin, SendingID, End(S::psReadDvcInfo)},
     End(S::psReadMeasurements),
     hsNone,
     S::psNone,
     {}},
    {"reader: an identifier written shows nothing and goes on to a planned date",
     TLink::Reader,
     {Tag, QX38, "Cnt=5", "Date=2020-06-15 12:20:00.000"},
     {Begin, SendingID, End(S::psReadDvcInfo)},
     End(S::psWriteID),
     hsWriteDate,
     S::psWriteDate,
     {}},
};

class VmMainSequenceTest : public TVmFixture {
 protected:
  // Plugs in the fake device, builds the fakes and lets DeviceFind connect. It then writes each
  // info line into the transport, split into a name before the first '=' and a value after it. The
  // transport comes from the factory's weak pointer, locked once DeviceFind has connected.
  std::shared_ptr<TFakeSocket> Connect(TLink ALink, const QStringList& AInfo) {
    Devices->Plug(ALink == TLink::Cable ? FakeBridge() : FakeReader());
    CreateFake();
    Main->DeviceFind();
    auto transport = ALink == TLink::Cable ? Factory->Comport.lock() : Factory->Kestrel.lock();
    for (const QString& line : AInfo)
      transport->SetInfo(line.section('=', 0, 0), line.section('=', 1));
    // The plan starts from what the meter shows now.
    Main->SequenceInit();
    return transport;
  }

  // Turns a table event into calls on the fake transport. SendingID hands back a copy of the
  // transport's own info as the meter's identity.
  static void Report(TFakeSocket& ATransport, const TEvent& AEvent) {
    switch (AEvent.Kind) {
      case TEvent::TKind::Begin:
        ATransport.Begin();
        break;
      case TEvent::TKind::SendingID:
        ATransport.Identity(ATransport.GetInfos().Copy());
        break;
      case TEvent::TKind::End:
        ATransport.EndAs(AEvent.Scenario, AEvent.Success);
        break;
    }
  }
};

TEST_F(VmMainSequenceTest, EachStepMovesThePlanAsItsConditionSays) {
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    const auto transport = Connect(c.Link, c.Info);
    for (const TEvent& e : c.Before) Report(*transport, e);
    // Cleared after the setup events, so only the step's own notifications are compared.
    Recorder->Events.clear();
    Report(*transport, c.Step);
    EXPECT_EQ(Main->Sequence().Current(), c.Cursor)
        << HcpSequenceToStr(Main->Sequence().Current()).toStdString();
    EXPECT_EQ(transport->Ask(), c.Scenario);
    QStringList notified = Recorder->Events;
    notified.removeIf(
        [](const QString& AEvent) { return AEvent.startsWith("enDeviceDataConvert"); });
    // Both lists are joined into one string, so a mismatch prints them whole.
    EXPECT_EQ(notified.join(' ').toStdString(), c.Notified.join(' ').toStdString());
    // Freeing the model and the socket and unplugging both fakes lets the next case connect from
    // nothing.
    Main.reset();
    Socket.reset();
    Devices->Unplug(FakeBridge().SysPath);
    Devices->Unplug(FakeReader().SysPath);
  }
}

}  // namespace
