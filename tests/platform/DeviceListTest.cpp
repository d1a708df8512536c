/*
 * Checks the device list over a fake device source. A search copies the plugged records of the
 * asked kinds, in the order the kinds were asked, and later plugging changes nothing until the
 * next search. Exists walks that copy with a predicate. The observer test checks that plug and
 * unplug are reported for watched kinds only.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/Exceptions.h"
#include "platform/FakeDevices.h"
#include "platform/WinDeviceList.h"
#include "platform/WinDevicePrint.h"

namespace {

// Cable and Modem are port devices with a port name, Reader a USB device without one; records are
// compared whole, so every field counts.
const TWinDevice Cable{"/sys/devices/usb1/1-1/tty/ttyUSB0", TDeviceKind::dkPorts,
                       "CP210x USB to UART Bridge", "CP210x USB to UART Bridge (/dev/ttyUSB0)",
                       "/dev/ttyUSB0"};
const TWinDevice Modem{"/sys/devices/usb1/1-3/tty/ttyACM0", TDeviceKind::dkPorts, "Modem",
                       "Modem (/dev/ttyACM0)", "/dev/ttyACM0"};
const TWinDevice Reader{"/sys/devices/usb1/1-2", TDeviceKind::dkUSB, "Kestrel NFC Reader", "", ""};

// The list holds the same fake source the test plugs devices into, so the test controls what a
// search finds.
class DeviceListTest : public ::testing::Test {
 protected:
  std::shared_ptr<TFakeDevices> FDevices = std::make_shared<TFakeDevices>();
  TWinDeviceList FList{FDevices};
};

// Plugged as Reader, Cable, Modem, the ports come first because they were asked first, each kind
// in plug order. Unplugging the Cable after the search leaves it listed, and a second search
// replaces the findings.
TEST_F(DeviceListTest, ASearchListsTheClassesInTheOrderAskedAndKeepsItsFindings) {
  FDevices->Plug(Reader);
  FDevices->Plug(Cable);
  FDevices->Plug(Modem);

  FList.ClearAndSearch({TDeviceKind::dkPorts, TDeviceKind::dkUSB});
  FDevices->Unplug(Cable.SysPath);

  ASSERT_EQ(FList.GetCount(), 3);
  EXPECT_EQ(FList.GetDevices(0), Cable);
  EXPECT_EQ(FList.GetDevices(1), Modem);
  EXPECT_EQ(FList.GetDevices(2), Reader);
  EXPECT_THROW(FList.GetDevices(3), EArgumentOutOfRangeException);
  EXPECT_THROW(FList.GetDevices(-1), EArgumentOutOfRangeException);

  FList.ClearAndSearch({TDeviceKind::dkUSB});
  ASSERT_EQ(FList.GetCount(), 1);
  EXPECT_EQ(FList.GetDevices(0), Reader);
}

// The predicate records each index it is given. The first match stops the walk after index 0, the
// kind filter hands over only the Reader at index 2, and an emptied list never calls it.
TEST_F(DeviceListTest, ExistsStopsAtTheFirstMatchAndCanKeepToOneClass) {
  FDevices->Plug(Cable);
  FDevices->Plug(Modem);
  FDevices->Plug(Reader);
  FList.ClearAndSearch({TDeviceKind::dkPorts, TDeviceKind::dkUSB});

  std::vector<int> asked;
  const auto portNamed = [&](const QString& APort) {
    return [&asked, APort](const TWinDevice& ADevice, int AIndex) {
      asked.push_back(AIndex);
      return ADevice.PortName == APort;
    };
  };
  EXPECT_TRUE(FList.Exists(portNamed("/dev/ttyUSB0")));
  EXPECT_EQ(asked, std::vector<int>{0});

  asked.clear();
  EXPECT_FALSE(FList.Exists(TDeviceKind::dkUSB, portNamed("/dev/ttyUSB0")));
  EXPECT_EQ(asked, std::vector<int>{2});

  asked.clear();
  FList.Clear();
  EXPECT_FALSE(FList.Exists(portNamed("")));
  EXPECT_TRUE(asked.empty());
}

// Only USB is watched and dkNone is refused, so the Cable is not reported. The second unplug of
// the gone Reader reports nothing, and removal hands over the full record as plugged.
TEST(FakeDeviceObserverTest, ReportsPlugAndUnplugOfTheWatchedClassesWithThePluggedRecord) {
  const auto devices = std::make_shared<TFakeDevices>();
  TFakeDeviceObserver observer(devices);
  std::vector<TWinDevice> arrived, removed;
  observer.OnArrived = [&](const TWinDevice& ADevice) { arrived.push_back(ADevice); };
  observer.OnRemoved = [&](const TWinDevice& ADevice) { removed.push_back(ADevice); };
  EXPECT_TRUE(observer.AddNotifycation(TDeviceKind::dkUSB));
  EXPECT_FALSE(observer.AddNotifycation(TDeviceKind::dkNone));

  devices->Plug(Cable);
  devices->Plug(Reader);
  devices->Unplug(Reader.SysPath);
  devices->Unplug(Reader.SysPath);

  EXPECT_EQ(arrived, std::vector<TWinDevice>{Reader});
  EXPECT_EQ(removed, std::vector<TWinDevice>{Reader});
}

}  // namespace
