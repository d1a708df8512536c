/*
 * Lists the devices udev reports, giving each a description and an identifier text. Refresh opens
 * a udev context, scans all devices and builds a TDeviceInfo for each from Description and
 * HardwareID; an optional callback sees each entry as it is appended and can stop the scan.
 * HardwareID picks the USB device, USB interface or PCI form from the subsystem and device type,
 * and falls back to the modalias when a needed attribute is missing or malformed. The two static
 * searches each run a fresh enumeration and stop at the first entry whose field contains the text.
 */
#include "DeviceInfoList.h"

#include <libudev.h>

#include <memory>
#include <optional>

namespace {

// One deleter type releases all three udev object kinds, so each TUdevPtr drops its reference when
// it leaves scope.
struct TUdevUnref {
  void operator()(udev* p) const { udev_unref(p); }
  void operator()(udev_enumerate* p) const { udev_enumerate_unref(p); }
  void operator()(udev_device* p) const { udev_device_unref(p); }
};
template <typename T>
using TUdevPtr = std::unique_ptr<T, TUdevUnref>;

QString Property(udev_device* device, const char* key) {
  return QString::fromUtf8(udev_device_get_property_value(device, key));
}

QString SysAttr(udev_device* device, const char* name) {
  return QString::fromUtf8(udev_device_get_sysattr_value(device, name));
}

// A sysfs number written in hexadecimal, with or without "0x".
std::optional<uint> HexAttr(udev_device* device, const char* name, uint max) {
  QString text = SysAttr(device, name).trimmed();
  if (text.startsWith(QLatin1String("0x"))) text.remove(0, 2);
  bool ok = false;
  const uint value = text.toUInt(&ok, 16);
  // A missing attribute reads as empty text and fails to parse, so absent and out-of-range values
  // both give nullopt.
  if (!ok || value > max) return std::nullopt;
  return value;
}

// Upper-case and zero-padded: Hex(0x46d, 4) gives "046D".
QString Hex(uint value, int digits) {
  return QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}

QString UsbHardwareID(udev_device* usbDevice) {
  const auto vendor = HexAttr(usbDevice, "idVendor", 0xFFFF);
  const auto product = HexAttr(usbDevice, "idProduct", 0xFFFF);
  const auto revision = HexAttr(usbDevice, "bcdDevice", 0xFFFF);
  // All three numbers are needed; any missing one yields an empty text, which HardwareID then
  // replaces with the modalias.
  if (!vendor || !product || !revision) return {};
  return QStringLiteral("USB\\VID_%1&PID_%2&REV_%3")
      .arg(Hex(*vendor, 4), Hex(*product, 4), Hex(*revision, 4));
}

// An interface of a USB device carries its device's identifier and its own number, as Windows
// names the functions of a composite device.
QString UsbInterfaceHardwareID(udev_device* usbInterface) {
  udev_device* usbDevice =
      udev_device_get_parent_with_subsystem_devtype(usbInterface, "usb", "usb_device");
  const auto number = HexAttr(usbInterface, "bInterfaceNumber", 0xFF);
  const QString deviceID = usbDevice ? UsbHardwareID(usbDevice) : QString();
  // Example: interface 1 of a device with VID 046D, PID C52B and REV 1201 gives
  // "USB\VID_046D&PID_C52B&REV_1201&MI_01".
  if (deviceID.isEmpty() || !number) return {};
  return deviceID + QStringLiteral("&MI_") + Hex(*number, 2);
}

QString PciHardwareID(udev_device* device) {
  const auto vendor = HexAttr(device, "vendor", 0xFFFF);
  const auto id = HexAttr(device, "device", 0xFFFF);
  const auto subsystemVendor = HexAttr(device, "subsystem_vendor", 0xFFFF);
  const auto subsystemDevice = HexAttr(device, "subsystem_device", 0xFFFF);
  const auto revision = HexAttr(device, "revision", 0xFF);
  if (!vendor || !id || !subsystemVendor || !subsystemDevice || !revision) return {};
  // Inside SUBSYS the subsystem device number comes before the subsystem vendor.
  return QStringLiteral("PCI\\VEN_%1&DEV_%2&SUBSYS_%3%4&REV_%5")
      .arg(Hex(*vendor, 4), Hex(*id, 4), Hex(*subsystemDevice, 4), Hex(*subsystemVendor, 4),
           Hex(*revision, 2));
}

QString HardwareID(udev_device* device) {
  const QByteArray subsystem = udev_device_get_subsystem(device);
  const QByteArray type = udev_device_get_devtype(device);
  QString id;
  if (subsystem == "usb" && type == "usb_device") {
    id = UsbHardwareID(device);
  } else if (subsystem == "usb" && type == "usb_interface") {
    id = UsbInterfaceHardwareID(device);
  } else if (subsystem == "pci") {
    id = PciHardwareID(device);
  }
  // Other subsystems, and any form that could not be built, use the udev MODALIAS property.
  return id.isEmpty() ? Property(device, "MODALIAS") : id;
}

QString Description(udev_device* device) {
  QString text = Property(device, "ID_MODEL_FROM_DATABASE");
  if (text.isEmpty()) text = SysAttr(device, "product");  // a USB device's own product string
  if (text.isEmpty()) text = SysAttr(device, "name");     // input devices, sensors and the like
  return text;
}

bool ExistsBy(QString TDeviceInfo::*field, const QString& AValue) {
  bool found = false;
  TDeviceInfoList list;
  list.Refresh([&](const TDeviceInfo& info) {
    // Assigned on every call, so found ends up true only when an entry stopped the scan; an empty
    // AValue never matches, so the whole enumeration runs and the answer is false.
    found = !AValue.isEmpty() && (info.*field).contains(AValue, Qt::CaseSensitive);
    return found;
  });
  return found;
}

}  // namespace

void TDeviceInfoList::Refresh(const TDeviceFindFunc& AFindFunc) {
  FList.clear();
  // Declared before enumerate, so it is released after it.
  const TUdevPtr<udev> context(udev_new());
  if (!context) return;
  const TUdevPtr<udev_enumerate> enumerate(udev_enumerate_new(context.get()));
  if (!enumerate || udev_enumerate_scan_devices(enumerate.get()) < 0) return;

  udev_list_entry* entry = nullptr;
  udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) {
    const TUdevPtr<udev_device> device(
        udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
    if (!device) continue;  // removed since the scan
    FList.append({Description(device.get()), HardwareID(device.get())});
    // Stopping here leaves the matched entry as the list's last item.
    if (AFindFunc && AFindFunc(FList.constLast())) return;
  }
}

bool TDeviceInfoList::ExistsByDevDesc(const QString& AValue) {
  return ExistsBy(&TDeviceInfo::DevDesc, AValue);
}

bool TDeviceInfoList::ExistsByHardwareID(const QString& AValue) {
  return ExistsBy(&TDeviceInfo::HardwareID, AValue);
}
