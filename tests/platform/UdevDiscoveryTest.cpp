#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <umockdev.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <vector>

#include "foundation/Exceptions.h"
#include "platform/TestWait.h"
#include "platform/UdevEnumerator.h"
#include "platform/WinDeviceList.h"
#include "platform/WinDeviceObserver.h"
#include "platform/WinDevicePrint.h"

namespace {

const QString Usb = QStringLiteral("/sys/devices/pci0000:00/0000:00:14.0/usb1");

// A CP210x cable as the kernel shows it: the USB device, its interface bound to the cp210x
// driver, the USB serial port and its tty.
QString CableTree(const QString& AUsbName, const QString& ATty) {
  const QString device = "/devices/pci0000:00/0000:00:14.0/usb1/" + AUsbName;
  const QString interface = device + "/" + AUsbName + ":1.0";
  return QStringLiteral(
             "P: %1/%2/tty/%2\nN: %2\nE: DEVNAME=/dev/%2\nE: SUBSYSTEM=tty\n\n"
             "P: %1/%2\nE: DRIVER=cp210x\nE: SUBSYSTEM=usb-serial\n"
             "L: driver=../../../../../../../bus/usb-serial/drivers/cp210x\n\n"
             "P: %1\nE: DEVTYPE=usb_interface\nE: DRIVER=cp210x\nE: SUBSYSTEM=usb\n"
             "L: driver=../../../../../../bus/usb/drivers/cp210x\n\n"
             "P: %3\nE: DEVTYPE=usb_device\nE: SUBSYSTEM=usb\n"
             "A: idVendor=10c4\nA: idProduct=ea60\nA: product=CP2102 USB to UART Bridge "
             "Controller\n")
      .arg(interface, ATty, device);
}

// A USB device with its vendor and product identifiers and product text.
QString UsbDeviceTree(const QString& AUsbName, const QString& AIds, const QString& AProduct) {
  return QStringLiteral(
             "P: /devices/pci0000:00/0000:00:14.0/usb1/%1\nE: DEVTYPE=usb_device\n"
             "E: SUBSYSTEM=usb\nA: idVendor=%2\nA: idProduct=%3\nA: product=%4\n")
      .arg(AUsbName, AIds.left(4), AIds.mid(5), AProduct);
}

// A modem on a USB port that is no CP210x, and a virtual terminal, which is no port.
const QString OtherTtys = QStringLiteral(
    "P: /devices/pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0/tty/ttyACM0\nN: ttyACM0\n"
    "E: DEVNAME=/dev/ttyACM0\nE: SUBSYSTEM=tty\n\n"
    "P: /devices/pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0\nE: DEVTYPE=usb_interface\n"
    "E: DRIVER=cdc_acm\nE: SUBSYSTEM=usb\nL: driver=../../../../../../bus/usb/drivers/cdc_acm\n\n"
    "P: /devices/pci0000:00/0000:00:14.0/usb1/1-3\nE: DEVTYPE=usb_device\nE: SUBSYSTEM=usb\n"
    "A: idVendor=1546\nA: idProduct=01a7\nA: product=Modem\n\n"
    "P: /devices/virtual/tty/tty1\nN: tty1\nE: DEVNAME=/dev/tty1\nE: SUBSYSTEM=tty\n");

const TWinDevice Cable{Usb + "/1-1/1-1:1.0/ttyUSB0/tty/ttyUSB0", TDeviceKind::dkPorts,
                       "CP210x USB to UART Bridge", "CP210x USB to UART Bridge (/dev/ttyUSB0)",
                       "/dev/ttyUSB0"};
const TWinDevice CableBridge{Usb + "/1-1", TDeviceKind::dkUSB,
                             "CP2102 USB to UART Bridge Controller", "", ""};
const TWinDevice Modem{Usb + "/1-3/1-3:1.0/tty/ttyACM0", TDeviceKind::dkPorts, "Modem",
                       "Modem (/dev/ttyACM0)", "/dev/ttyACM0"};
const TWinDevice ModemDevice{Usb + "/1-3", TDeviceKind::dkUSB, "Modem", "", ""};
const TWinDevice NamedReader{Usb + "/1-2", TDeviceKind::dkUSB, "Kestrel Card Reader K2", "", ""};

// libudev reads a umockdev test bed only through umockdev's preload library, which has to be
// loaded when the program starts. Run without it, a test runs itself again under
// umockdev-wrapper and passes when that run passes; true then, and the test is done.
bool RanUnderUmockdev() {
  if (qEnvironmentVariable("LD_PRELOAD").contains("libumockdev-preload")) return false;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The preload library comes before the sanitizer's run-time, which must accept that.
  environment.insert("ASAN_OPTIONS",
                     environment.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
  QProcess run;
  run.setProcessEnvironment(environment);
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(TK_UMOCKDEV_WRAPPER,
            {QCoreApplication::applicationFilePath(),
             QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
  EXPECT_TRUE(run.waitForFinished(120000));
  const QString output = QString::fromUtf8(run.readAll());
  EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << qPrintable(output);
  EXPECT_EQ(run.exitCode(), 0) << qPrintable(output);
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << qPrintable(output);
  return true;
}

// A umockdev test bed: while it exists, udev sees its devices instead of the machine's.
class TTestBed {
 public:
  TTestBed() : FBed(umockdev_testbed_new()) {}
  ~TTestBed() { g_object_unref(FBed); }
  TTestBed(const TTestBed&) = delete;
  TTestBed& operator=(const TTestBed&) = delete;

  // The devices of ATree, each announced as added.
  void Add(const QString& ATree) {
    GError* error = nullptr;
    const bool added = umockdev_testbed_add_from_string(FBed, ATree.toUtf8().constData(), &error);
    EXPECT_TRUE(added) << (error ? error->message : "");
    if (error) g_error_free(error);
  }
  // The device is announced as removed and leaves sysfs before anyone reads the announcement.
  void Remove(const QString& ASysPath) {
    umockdev_testbed_uevent(FBed, ASysPath.toUtf8().constData(), "remove");
    umockdev_testbed_remove_device(FBed, ASysPath.toUtf8().constData());
  }

 private:
  UMockdevTestbed* FBed;
};

TEST(UdevDiscoveryTest, ListsPortsAndUsbDevicesWithTheTextsTheyAreRecognisedBy) {
  if (RanUnderUmockdev()) return;
  TTestBed bed;
  bed.Add(CableTree("1-1", "ttyUSB0"));
  bed.Add(UsbDeviceTree("1-2", "0a12:3f01", "Kestrel Card Reader K2"));
  bed.Add(OtherTtys);

  TWinDeviceList list;
  list.ClearAndSearch({TDeviceKind::dkPorts, TDeviceKind::dkUSB});

  std::vector<TWinDevice> found;
  list.Exists([&](const TWinDevice& ADevice, int) {
    found.push_back(ADevice);
    return false;
  });
  EXPECT_EQ(found, (std::vector<TWinDevice>{Cable, Modem, CableBridge, NamedReader, ModemDevice}));
}

TEST(UdevDiscoveryTest, AReaderKnownByItsIdentifiersIsDescribedAsTheReader) {
  if (RanUnderUmockdev()) return;
  TTestBed bed;
  bed.Add(UsbDeviceTree("1-2", "0a12:3f01", "USB Smart Card Reader"));
  bed.Add(UsbDeviceTree("1-4", "0a12:3f02", "USB Smart Card Reader"));
  bed.Add(UsbDeviceTree("1-5", "0b00:0001", "NFC kestrel reader"));
  TDeviceRecognition recognition;
  recognition.ReaderIds = {{0x0a12, 0x3f01}};

  std::vector<QString> descriptions;
  for (const TWinDevice& device : TUdevEnumerator(recognition).Enumerate(TDeviceKind::dkUSB))
    descriptions.push_back(device.DeviceDesc);

  EXPECT_EQ(descriptions, (std::vector<QString>{"Kestrel NFC Reader", "USB Smart Card Reader",
                                                "Kestrel NFC Reader"}));
}

TEST(UdevDiscoveryTest, AConfiguredMeterPortThatExistsIsListedAsACable) {
  if (RanUnderUmockdev()) return;
  TTestBed bed;
  bed.Add(CableTree("1-1", "ttyUSB0"));
  QTemporaryDir dir;
  const QString pty = dir.filePath("pts-7");
  QFile(pty).open(QIODevice::WriteOnly);
  TDeviceRecognition recognition;
  recognition.MeterPorts = {pty, dir.filePath("gone"), "/dev/ttyUSB0"};

  const std::vector<TWinDevice> ports =
      TUdevEnumerator(recognition).Enumerate(TDeviceKind::dkPorts);

  const TWinDevice configured{pty, TDeviceKind::dkPorts, "CP210x USB to UART Bridge",
                              "CP210x USB to UART Bridge (" + pty + ")", pty};
  EXPECT_EQ(ports, (std::vector<TWinDevice>{Cable, configured}));
}

TEST(DeviceRecognitionTest, SettingsFileNamesReaderAndMeterPorts) {
  QTemporaryDir dir;
  const QString ini = dir.filePath("TarvelKivra.ini");
  {
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "[NfcReader]\nUsbIds=0a12:3F01, 10c4:8a5b\nProductTexts=Kestrel, Card Reader\n"
        "[SerialMeter]\nPorts=/dev/pts/5\n");
  }
  const TDeviceRecognition recognition = ReadDeviceRecognition(ini);
  ASSERT_EQ(recognition.ReaderIds.size(), 2u);
  EXPECT_EQ(recognition.ReaderIds[0].VendorID, 0x0a12);
  EXPECT_EQ(recognition.ReaderIds[1].ProductID, 0x8a5b);
  EXPECT_EQ(recognition.ReaderProductTexts, (QStringList{"Kestrel", "Card Reader"}));
  EXPECT_EQ(recognition.MeterPorts, QStringList{"/dev/pts/5"});

  const TDeviceRecognition defaults = ReadDeviceRecognition(dir.filePath("missing.ini"));
  EXPECT_TRUE(defaults.ReaderIds.empty());
  EXPECT_EQ(defaults.ReaderProductTexts, QStringList{"Kestrel"});

  // A file of its own, not the one above rewritten: QSettings takes a file rewritten within a
  // clock tick at the same size for the one it has already read.
  const QString badIni = dir.filePath("bad.ini");
  QFile bad(badIni);
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("[NfcReader]\nUsbIds=0a12:3f01, zzzz\n");
  bad.close();
  try {
    ReadDeviceRecognition(badIni);
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "The settings file \"" + QDir::toNativeSeparators(badIni) +
                               "\", [NfcReader] UsbIds: 'zzzz' is not a USB identifier of the "
                               "form VVVV:PPPP");
  }
}

// Records what an observer reports.
struct TReports {
  explicit TReports(TDeviceObserver& AObserver) {
    AObserver.OnArrived = [this](const TWinDevice& ADevice) { Arrived.push_back(ADevice); };
    AObserver.OnRemoved = [this](const TWinDevice& ADevice) { Removed.push_back(ADevice); };
  }
  std::vector<TWinDevice> Arrived;
  std::vector<TWinDevice> Removed;
};

TEST(UdevDiscoveryTest, CableAndReaderComeAndGoWithTheRecordsTheyCameWith) {
  if (RanUnderUmockdev()) return;
  TTestBed bed;
  bed.Add(UsbDeviceTree("1-2", "0a12:3f01", "Kestrel Card Reader K2"));
  TWinDeviceObserver observer;
  TReports reports(observer);
  ASSERT_TRUE(observer.AddNotifycation(TDeviceKind::dkPorts));
  ASSERT_TRUE(observer.AddNotifycation(TDeviceKind::dkUSB));

  bed.Add(CableTree("1-1", "ttyUSB0"));
  ASSERT_TRUE(WaitUntil([&] { return reports.Arrived.size() == 2; }));
  EXPECT_THAT(reports.Arrived, ::testing::UnorderedElementsAre(CableBridge, Cable));

  // Gone from sysfs before the removals are read: their texts come from what arrived.
  for (const QString& path : {Cable.SysPath, Usb + "/1-1/1-1:1.0/ttyUSB0", Usb + "/1-1/1-1:1.0",
                              CableBridge.SysPath, NamedReader.SysPath})
    bed.Remove(path);
  ASSERT_TRUE(WaitUntil([&] { return reports.Removed.size() == 3; }));
  EXPECT_EQ(reports.Removed, (std::vector<TWinDevice>{Cable, CableBridge, NamedReader}));
}

TEST(UdevDiscoveryTest, OnlyTheWatchedClassesAreReported) {
  if (RanUnderUmockdev()) return;
  TTestBed bed;
  TWinDeviceObserver observer;
  TReports reports(observer);
  ASSERT_TRUE(observer.AddNotifycation(TDeviceKind::dkUSB));

  bed.Add(CableTree("1-1", "ttyUSB0"));
  // Read in the order added: once the reader is in, the cable's port has been passed over.
  bed.Add(UsbDeviceTree("1-2", "0a12:3f01", "Kestrel Card Reader K2"));
  ASSERT_TRUE(WaitUntil([&] { return reports.Arrived.size() == 2; }));

  EXPECT_EQ(reports.Arrived, (std::vector<TWinDevice>{CableBridge, NamedReader}));
}

}  // namespace
