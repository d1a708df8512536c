#include <gtest/gtest.h>

#include <QFileInfo>

#include "ToolRun.h"

namespace {

const char kUsage[] =
    "procwatch [comaand] [param] exitcode: 0(fail), 1(Success)\n"
    "   h: find by hardware-id\n"
    "   d: find by device-desc\n"
    "   ?: help\n";

struct TCommandCase {
  QStringList Arguments;
  int ExitCode;
  const char* Output = "";
};

// Runs devprobe under umockdev, which shows it the fake device tree of a file in data/ in place
// of the machine's devices.
class DevprobeTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFileInfo(QStringLiteral(TK_UMOCKDEV_RUN)).isExecutable())
        << "umockdev-run is missing: scripts/install-deps.sh installs it";
  }

  static TToolResult Devprobe(const char* tree, const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // umockdev preloads its library ahead of the sanitizer runtime, which AddressSanitizer
    // refuses unless told otherwise.
    const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       (asan.isEmpty() ? asan : asan + u':') + "verify_asan_link_order=0");
    const QStringList command = {QStringLiteral("--device"),
                                 QStringLiteral(TK_TOOLS_TEST_DATA "/") + tree,
                                 QStringLiteral("--"), QStringLiteral(TK_DEVPROBE)};
    return RunTool(QStringLiteral(TK_UMOCKDEV_RUN), command + arguments, environment);
  }

  static void Check(const char* tree, const TCommandCase& c) {
    const TToolResult result = Devprobe(tree, c.Arguments);
    const std::string what = std::string(tree) + ": " + c.Arguments.join(u' ').toStdString();
    EXPECT_EQ(result.ExitCode, c.ExitCode) << what;
    EXPECT_EQ(result.Output.toStdString(), c.Output) << what;
  }
};

// The tree holds a CP210x cable (device, interface, serial port), a second USB device without
// a hardware-database name, its PCI host controller, a platform device and an input device.
TEST_F(DevprobeTest, CommandLineGivesTheExitCodesAndTexts) {
  const TCommandCase cases[] = {
      {{}, 0},
      {{"?"}, 1, kUsage},
      {{"?", "x"}, 0},
      {{"h", "VID_10C4&PID_EA60"}, 1},
      {{"H", "VID_10C4&PID_EA60"}, 1},
      {{"hardware", "USB\\VID_10C4&PID_EA60&REV_0100"}, 1},
      {{"h", "USB\\VID_10C4&PID_EA60&REV_0100&MI_00"}, 1},
      {{"h", "usb\\vid_10c4"}, 0},
      {{"h", "USB\\VID_1209&PID_0001&REV_0200"}, 1},
      {{"h", "PCI\\VEN_8086&DEV_A36D&SUBSYS_085C1028&REV_10"}, 1},
      {{"h", "platform:serial8250"}, 1},
      {{"h", "CP210x"}, 0},
      {{"h", ""}, 0},
      {{"h"}, 0},
      {{"d", "CP210x UART Bridge"}, 1},
      {{"D", "CP210x"}, 1},
      {{"d", "cp210x"}, 0},
      {{"d", "Test NFC Reader"}, 1},
      {{"d", "Test Keyboard"}, 1},
      {{"d", "VID_10C4"}, 0},
      {{"d", ""}, 0},
      {{"d"}, 0},
      {{"x", "VID_10C4"}, 0},
      {{"", "VID_10C4"}, 0},
  };
  for (const TCommandCase& c : cases) Check("devices.umockdev", c);
}

// A device that names the cable's identifier only in its description is not found by it.
TEST_F(DevprobeTest, HardwareSearchLooksAtTheFirstHardwareIdentifierOnly) {
  Check("decoy.umockdev", {{"h", "VID_10C4&PID_EA60"}, 0});
  Check("decoy.umockdev", {{"d", "VID_10C4&PID_EA60"}, 1});
  Check("decoy.umockdev", {{"h", "USB\\VID_1A86&PID_7523&REV_0264"}, 1});
}

}  // namespace
