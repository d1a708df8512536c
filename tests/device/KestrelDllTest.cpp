/*
 * Tests the reader-library binding over the simulated reader: frame exchange and the kept answer,
 * length checks on returned buffers, idle requests, version, per-instance state, and load and open
 * failures. The fixture opens the port in SetUp and closes it in TearDown. Each test sets
 * simulator faults for a given stage before the call that should fail.
 */
#include <gtest/gtest.h>

#include "device/DeviceTestSupport.h"
#include "device/KestrelTestSupport.h"
#include "device/nfc/KestrelDll.h"

namespace {

// The tag ID laid on the simulated FeliCa card; it comes back in the answer starting at byte 3.
const TBytes IDm = Bytes({0x01, 0x2E, 0x4C, 0x00, 0x00, 0x00, 0x00, 0x07});
const TBytes PollingFrame = TKestrelGlucosePacketFactory::Polling();

// The binding over the simulated reader, its port open.
class KestrelDllTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Dll.InitPort()); }
  void TearDown() override { Dll.Close(); }

  // Declared before Dll, so messages from opening and closing the port are captured.
  TLogCapture Log;
  TKestrelSim Sim;
  TKestrelDll Dll{QStringLiteral(TK_KESTREL_SIM)};
};

TEST_F(KestrelDllTest, ExchangesFramesAndKeepsTheAnswer) {
  Sim.LayFelica(IDm);
  ASSERT_TRUE(Dll.Polling(PollingFrame));
  EXPECT_TRUE(Dll.Success());
  EXPECT_EQ(BytesToHexRange(Dll.Answer(), 3, 8), "012E4C0000000007");
  // The buffer string is the hex of the whole answer, not only the ID.
  EXPECT_EQ(Dll.GetBufferStr(), BytesToHex(Dll.Answer()));

  Sim.Lift();
  EXPECT_FALSE(Dll.Polling(PollingFrame));
  EXPECT_TRUE(Dll.Answer().empty());
  EXPECT_EQ(Dll.GetBufferStr(), "");
  EXPECT_EQ(Dll.ErCode(), ksrNoTag);
  EXPECT_EQ(Dll.ErMsg(), "no tag in the field");
}

// The library is told each buffer's size; a length beyond it is never believed.
TEST_F(KestrelDllTest, ALengthOutsideTheBufferFailsTheCall) {
  Sim.LayFelica(IDm);
  // An overlong fault of 10 at the polling stage makes the library claim 1024 + 10 = 1034 bytes,
  // which the binding refuses and logs.
  Sim.SetFault(ksfOverlong, kstgPoll, 0, 10);
  EXPECT_FALSE(Dll.Polling(PollingFrame));
  EXPECT_TRUE(Dll.Answer().empty());
  EXPECT_TRUE(Log.Contains("DE_Polling reported 1034 bytes in a buffer of 1024"));

  // A short fault of 0 also fails and leaves no answer.
  Sim.SetFault(ksfShort, kstgPoll, 0, 0);
  EXPECT_FALSE(Dll.Polling(PollingFrame));
  EXPECT_TRUE(Dll.Answer().empty());
}

TEST_F(KestrelDllTest, IdleRequestWantsTheSIC4310Answer) {
  // With no tag in the field the idle request fails.
  EXPECT_FALSE(Dll.IdleReq());
  Sim.LaySIC4310();
  EXPECT_TRUE(Dll.IdleReq());
  EXPECT_EQ(Dll.GetBufferStr(), "004400");
  // A patched answer and, next, one overlong by a single byte both make the idle request fail.
  Sim.SetFault(ksfPatch, kstgIdle, 0, 0x0104);
  EXPECT_FALSE(Dll.IdleReq());
  Sim.SetFault(ksfOverlong, kstgIdle, 0, 1);
  EXPECT_FALSE(Dll.IdleReq());
}

TEST_F(KestrelDllTest, VersionNeedsTwoBytes) {
  EXPECT_EQ(Dll.Version(), "2");
  // A version reply cut to 1 byte yields an empty version.
  Sim.SetFault(ksfShort, kstgVersion, 0, 1);
  EXPECT_EQ(Dll.Version(), "");
  EXPECT_TRUE(Log.Contains("DE_GetVersion reported 1 bytes in a buffer of 256"));
}

TEST_F(KestrelDllTest, InstancesAreIndependent) {
  TKestrelDll second{QStringLiteral(TK_KESTREL_SIM)};
  ASSERT_TRUE(second.InitPort());
  // Each instance opens its own port, so the simulator counts 2, and 1 after the second one
  // closes.
  EXPECT_EQ(Sim.Counter(kscOpenPorts), 2);
  Sim.LayFelica(IDm);
  ASSERT_TRUE(Dll.Polling(PollingFrame));
  // A failed read on the second instance leaves the first instance's answer as it was.
  EXPECT_FALSE(second.Read(53));
  EXPECT_FALSE(Dll.Answer().empty());
  EXPECT_TRUE(second.Answer().empty());
  second.Close();
  EXPECT_EQ(Sim.Counter(kscOpenPorts), 1);
}

// When the port does not open, the binding reports it closed and no port is counted.
TEST(KestrelDllLoadTest, APortThatAnswersAnotherNumberIsNotOpen) {
  TKestrelSim sim;
  TKestrelDll dll{QStringLiteral(TK_KESTREL_SIM)};
  sim.SetFault(ksfFail, kstgInitPort);
  EXPECT_FALSE(dll.InitPort());
  EXPECT_FALSE(dll.PortOpen());
  EXPECT_EQ(sim.Counter(kscOpenPorts), 0);
}

TEST(KestrelDllLoadTest, AMissingLibraryIsReportedInTheLog) {
  const TLogCapture log;
  // Constructing over a missing path throws, and exactly one error line names the path and the
  // system's reason.
  EXPECT_THROW(TKestrelDll(QStringLiteral("/nonexistent/libDualCardDll.so")),
               EKestrelDllLoadFailed);
  ASSERT_EQ(log.Errors().size(), 1);
  EXPECT_TRUE(log.Errors()[0].contains("/nonexistent/libDualCardDll.so"));
  EXPECT_TRUE(log.Errors()[0].contains("No such file"));
}

TEST(KestrelDllLoadTest, ALibraryWithoutTheReaderFunctionsIsRefused) {
  const TLogCapture log;
  try {
    // libc.so.6 loads but has none of the reader functions, so the constructor must throw;
    // ADD_FAILURE marks the case where it returns.
    TKestrelDll dll(QStringLiteral("libc.so.6"));
    ADD_FAILURE();
  } catch (const EKestrelDllLoadFailed& E) {
    EXPECT_TRUE(E.Message().contains("lacks DE_InitPort, DE_ClosePort")) << E.what();
  }
}

TEST(KestrelDllLoadTest, TheLibraryNameIsASetting) {
  // The variable is saved and restored so later tests see it as before; unset, the default file
  // name is used.
  const QByteArray saved = qgetenv("TK_KESTREL_LIBRARY");
  qunsetenv("TK_KESTREL_LIBRARY");
  EXPECT_EQ(KestrelLibraryFileName(), "libDualCardDll.so");
  qputenv("TK_KESTREL_LIBRARY", "/opt/reader/libkestrelsim.so");
  EXPECT_EQ(KestrelLibraryFileName(), "/opt/reader/libkestrelsim.so");
  if (saved.isNull())
    qunsetenv("TK_KESTREL_LIBRARY");
  else
    qputenv("TK_KESTREL_LIBRARY", saved);
}

}  // namespace
