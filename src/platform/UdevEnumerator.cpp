#include "platform/UdevEnumerator.h"

#include <QString>
#include <cerrno>

#include "platform/OSError.h"

namespace {

const QString CP210xDeviceDesc = QStringLiteral("CP210x USB to UART Bridge");
const QString ReaderDeviceDesc = QStringLiteral("Kestrel NFC Reader");

QString Text(const char* AValue) {
  return AValue ? QString::fromUtf8(AValue) : QString();
}

bool IsCP210xPort(udev_device* ATty) {
  udev_device* serial = udev_device_get_parent_with_subsystem_devtype(ATty, "usb-serial", nullptr);
  return serial && Text(udev_device_get_driver(serial)) == QLatin1String("cp210x");
}

QString ProductText(udev_device* AUsbDevice) {
  const QString product = Text(udev_device_get_sysattr_value(AUsbDevice, "product")).trimmed();
  return product.isEmpty() ? QStringLiteral("USB Device") : product;
}

std::uint16_t UsbIdOf(udev_device* AUsbDevice, const char* AAttribute) {
  return static_cast<std::uint16_t>(
      Text(udev_device_get_sysattr_value(AUsbDevice, AAttribute)).toUShort(nullptr, 16));
}

bool IsReader(udev_device* AUsbDevice, const QString& AProduct,
              const TDeviceRecognition& ARecognition) {
  const std::uint16_t vendor = UsbIdOf(AUsbDevice, "idVendor");
  const std::uint16_t product = UsbIdOf(AUsbDevice, "idProduct");
  for (const TUsbId& id : ARecognition.ReaderIds) {
    if (id.VendorID == vendor && id.ProductID == product) return true;
  }
  for (const QString& text : ARecognition.ReaderProductTexts) {
    if (!text.isEmpty() && AProduct.contains(text, Qt::CaseInsensitive)) return true;
  }
  return false;
}

void ReadPort(udev_device* ATty, TWinDevice& ARecord) {
  const QString node = Text(udev_device_get_devnode(ATty));
  if (!udev_device_get_parent(ATty) || node.isEmpty()) return;
  ARecord.Kind = TDeviceKind::dkPorts;
  ARecord.PortName = node;
  udev_device* usbDevice = udev_device_get_parent_with_subsystem_devtype(ATty, "usb", "usb_device");
  if (IsCP210xPort(ATty))
    ARecord.DeviceDesc = CP210xDeviceDesc;
  else
    ARecord.DeviceDesc = usbDevice ? ProductText(usbDevice) : QStringLiteral("Communications Port");
  ARecord.FriendlyName = QStringLiteral("%1 (%2)").arg(ARecord.DeviceDesc, ARecord.PortName);
}

void ReadUsbDevice(udev_device* AUsbDevice, const TDeviceRecognition& ARecognition,
                   TWinDevice& ARecord) {
  ARecord.Kind = TDeviceKind::dkUSB;
  const QString product = ProductText(AUsbDevice);
  const bool describedAsReader =
      IsReader(AUsbDevice, product, ARecognition) && !product.contains(QLatin1String("Kestrel"));
  ARecord.DeviceDesc = describedAsReader ? ReaderDeviceDesc : product;
}

}  // namespace

TUdevMatch UdevMatchOf(TDeviceKind AKind) {
  switch (AKind) {
    case TDeviceKind::dkPorts:
      return {"tty", nullptr};
    case TDeviceKind::dkUSB:
      return {"usb", "usb_device"};
    case TDeviceKind::dkNone:
      break;
  }
  return {nullptr, nullptr};
}

TWinDevice ReadUdevDevice(udev_device* ADevice, const TDeviceRecognition& ARecognition) {
  TWinDevice record;
  record.SysPath = Text(udev_device_get_syspath(ADevice));
  const QString subsystem = Text(udev_device_get_subsystem(ADevice));
  if (subsystem == QLatin1String("tty"))
    ReadPort(ADevice, record);
  else if (subsystem == QLatin1String("usb") &&
           Text(udev_device_get_devtype(ADevice)) == QLatin1String("usb_device"))
    ReadUsbDevice(ADevice, ARecognition, record);
  return record;
}

TUdevEnumerator::TUdevEnumerator(TDeviceRecognition ARecognition)
    : FRecognition(std::move(ARecognition)), FUdev(NewUdev()) {}

std::vector<TWinDevice> TUdevEnumerator::Enumerate(TDeviceKind AKind) {
  std::vector<TWinDevice> devices;
  const TUdevMatch match = UdevMatchOf(AKind);
  if (!match.Subsystem) return devices;
  TUdevEnumerate enumerate(udev_enumerate_new(FUdev.get()));
  if (!enumerate) RaiseLastOSError(errno ? errno : ENOMEM);
  int result = udev_enumerate_add_match_subsystem(enumerate.get(), match.Subsystem);
  if (result >= 0) result = udev_enumerate_scan_devices(enumerate.get());
  if (result < 0) RaiseLastOSError(-result);
  udev_list_entry* entry;
  udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) {
    // A device that went away since the scan is no longer present.
    TUdevDevice device(udev_device_new_from_syspath(FUdev.get(), udev_list_entry_get_name(entry)));
    if (!device) continue;
    TWinDevice record = ReadUdevDevice(device.get(), FRecognition);
    if (record.Kind == AKind) devices.push_back(std::move(record));
  }
  return devices;
}
