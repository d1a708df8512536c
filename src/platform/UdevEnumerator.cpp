/*
 * Lists the serial ports and USB devices that are present, and describes each as a TWinDevice
 * record. Enumerate reads the sysfs link folder of the asked kind once, sorts the entries that may
 * be of that kind, and hands only those to udev. ReadUdevDevice then fills each record, and only
 * records of the asked kind are kept. The recognition settings read from an INI file decide which
 * USB devices get the reader's description and which configured port paths are added as meter
 * cables.
 */
#include "platform/UdevEnumerator.h"

#include <dirent.h>
#include <unistd.h>

#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <climits>
#include <cstring>

#include "foundation/Exceptions.h"
#include "foundation/SettingsFile.h"

namespace {

const QString CP210xDeviceDesc = QStringLiteral("CP210x USB to UART Bridge");
const QString ReaderDeviceDesc = QStringLiteral("Kestrel NFC Reader");

// libudev answers null for an absent value; that becomes an empty string, so the comparisons below
// fail instead of dereferencing null.
QString Text(const char* AValue) {
  return AValue ? QString::fromUtf8(AValue) : QString();
}

// False when the tty has no usb-serial ancestor; otherwise true only when that ancestor is bound
// to the cp210x driver.
bool IsCP210xPort(udev_device* ATty) {
  udev_device* serial = udev_device_get_parent_with_subsystem_devtype(ATty, "usb-serial", nullptr);
  return serial && Text(udev_device_get_driver(serial)) == QLatin1String("cp210x");
}

// A product attribute that is missing or only whitespace gives the generic text.
QString ProductText(udev_device* AUsbDevice) {
  const QString product = Text(udev_device_get_sysattr_value(AUsbDevice, "product")).trimmed();
  return product.isEmpty() ? QStringLiteral("USB Device") : product;
}

// Parses the attribute as hex, for example "1a2b" gives 6699; a missing or malformed value gives
// 0.
std::uint16_t UsbIdOf(udev_device* AUsbDevice, const char* AAttribute) {
  return static_cast<std::uint16_t>(
      Text(udev_device_get_sysattr_value(AUsbDevice, AAttribute)).toUShort(nullptr, 16));
}

// Either an exact vendor and product pair from ReaderIds or a case-insensitive part of the product
// text matches. Empty texts are skipped, since every product would contain them.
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

// A tty with no parent or no device node keeps its default Kind, so Enumerate, which keeps only
// the asked kind, drops it.
void ReadPort(udev_device* ATty, TWinDevice& ARecord) {
  const QString node = Text(udev_device_get_devnode(ATty));
  if (!udev_device_get_parent(ATty) || node.isEmpty()) return;
  ARecord.Kind = TDeviceKind::dkPorts;
  ARecord.PortName = node;
  udev_device* usbDevice = udev_device_get_parent_with_subsystem_devtype(ATty, "usb", "usb_device");
  // The bridge text comes first, then the USB product, then a generic name when no USB device lies
  // above the tty. For example, a product "USB Device" on "/dev/ttyACM0" gives the FriendlyName
  // "USB Device (/dev/ttyACM0)".
  if (IsCP210xPort(ATty))
    ARecord.DeviceDesc = CP210xDeviceDesc;
  else
    ARecord.DeviceDesc = usbDevice ? ProductText(usbDevice) : QStringLiteral("Communications Port");
  ARecord.FriendlyName = QStringLiteral("%1 (%2)").arg(ARecord.DeviceDesc, ARecord.PortName);
}

// A configured meter port that exists, described as the cable it stands for.
void AddMeterPorts(const QStringList& APorts, std::vector<TWinDevice>& ADevices) {
  // A port already listed under the same PortName is skipped, and so is a port missing on disk. A
  // port named twice in APorts is therefore added once. SysPath is the port path itself, since no
  // sysfs path is known for it.
  for (const QString& port : APorts) {
    const bool listed =
        std::any_of(ADevices.begin(), ADevices.end(),
                    [&](const TWinDevice& ADevice) { return ADevice.PortName == port; });
    if (listed || !QFileInfo::exists(port)) continue;
    TWinDevice record;
    record.SysPath = port;
    record.Kind = TDeviceKind::dkPorts;
    record.PortName = port;
    record.DeviceDesc = CP210xDeviceDesc;
    record.FriendlyName = QStringLiteral("%1 (%2)").arg(record.DeviceDesc, port);
    ADevices.push_back(record);
  }
}

// Accepts hex "VVVV:PPPP" with surrounding whitespace, for example " 1a2b:0003 " gives {0x1A2B,
// 0x0003}. Any text other than two parts leaves both flags false and raises EConvertError.
TUsbId ParseUsbId(const QString& AText) {
  const QStringList parts = AText.trimmed().split(QLatin1Char(':'));
  bool vendorOk = false;
  bool productOk = false;
  const TUsbId id{parts.size() == 2 ? parts[0].toUShort(&vendorOk, 16) : std::uint16_t{0},
                  parts.size() == 2 ? parts[1].toUShort(&productOk, 16) : std::uint16_t{0}};
  if (!vendorOk || !productOk)
    throw EConvertError(
        QStringLiteral("'%1' is not a USB identifier of the form VVVV:PPPP").arg(AText));
  return id;
}

void ReadUsbDevice(udev_device* AUsbDevice, const TDeviceRecognition& ARecognition,
                   TWinDevice& ARecord) {
  ARecord.Kind = TDeviceKind::dkUSB;
  const QString product = ProductText(AUsbDevice);
  // Only a matching device whose own product text lacks the word checked here is described as the
  // reader; a matching device whose text has it keeps its own text.
  const bool describedAsReader =
      IsReader(AUsbDevice, product, ARecognition) && !product.contains(QLatin1String("Kestrel"));
  ARecord.DeviceDesc = describedAsReader ? ReaderDeviceDesc : product;
}

// The sysfs folder that links to every device of a kind, and whether one of its entries can be
// of that kind. udev's own enumeration resolves every link of a subsystem component by
// component, dozens of file opens each, and the ttys are mostly consoles and virtual
// terminals: the search at start-up opened thousands of files for a handful of devices. Here a
// link is read once and only the entries that may be ports or USB devices go to udev.
struct TSysfsListing {
  const char* Folder;
  bool (*Candidate)(const char* AName, const QByteArray& ALinkTarget);
};

// dkNone gives a null folder and predicate, which CandidateSysPaths treats as nothing to list.
TSysfsListing ListingOf(TDeviceKind AKind) {
  switch (AKind) {
    case TDeviceKind::dkPorts:
      // Consoles, virtual terminals and pseudo-terminals belong to no device.
      return {"/sys/class/tty", [](const char*, const QByteArray& ATarget) {
                return !ATarget.contains("/devices/virtual/");
              }};
    case TDeviceKind::dkUSB:
      // Interfaces ("1-1:1.0") are parts of a USB device, not devices of their own.
      return {"/sys/bus/usb/devices",
              [](const char* AName, const QByteArray&) { return !std::strchr(AName, ':'); }};
    case TDeviceKind::dkNone:
      break;
  }
  return {nullptr, nullptr};
}

// In the order of the devices' own paths, as udev lists them.
std::vector<QByteArray> CandidateSysPaths(TDeviceKind AKind) {
  const TSysfsListing listing = ListingOf(AKind);
  std::vector<std::pair<QByteArray, QByteArray>> found;  // link target, link
  // A folder that cannot be opened, or dkNone, gives an empty list.
  DIR* folder = listing.Folder ? opendir(listing.Folder) : nullptr;
  if (!folder) return {};
  while (const dirent* entry = readdir(folder)) {
    // Skips "." and ".." along with any other hidden entry.
    if (entry->d_name[0] == '.') continue;
    const QByteArray path = QByteArray(listing.Folder) + '/' + entry->d_name;
    char target[PATH_MAX];
    const ssize_t size = readlink(path.constData(), target, sizeof target);
    // Entries that are not links, or cannot be read, are skipped.
    if (size <= 0) continue;
    const QByteArray linked(target, size);
    if (listing.Candidate(entry->d_name, linked)) found.emplace_back(linked, path);
  }
  closedir(folder);
  // The pairs sort by link target first, which puts the devices in the order of their real paths;
  // sorting by the link names would give a different order.
  std::sort(found.begin(), found.end());
  std::vector<QByteArray> paths;
  for (auto& [linked, path] : found) paths.push_back(std::move(path));
  return paths;
}

}  // namespace

// The udev subsystem and devtype of a kind; ports match any devtype, and dkNone matches nothing.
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

// Every record gets its SysPath, but only a tty or a usb_device gets a Kind and a description.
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

// NewUdev raises EOSError, so no enumerator exists without a udev context.
TUdevEnumerator::TUdevEnumerator(TDeviceRecognition ARecognition)
    : FRecognition(std::move(ARecognition)), FUdev(NewUdev()) {}

std::vector<TWinDevice> TUdevEnumerator::Enumerate(TDeviceKind AKind) {
  std::vector<TWinDevice> devices;
  for (const QByteArray& path : CandidateSysPaths(AKind)) {
    // A device that went away since its folder was listed is no longer present.
    TUdevDevice device(udev_device_new_from_syspath(FUdev.get(), path.constData()));
    if (!device) continue;
    TWinDevice record = ReadUdevDevice(device.get(), FRecognition);
    if (record.Kind == AKind) devices.push_back(std::move(record));
  }
  // Configured meter ports come after the ports udev found, so a port udev already listed is not
  // added again.
  if (AKind == TDeviceKind::dkPorts) AddMeterPorts(FRecognition.MeterPorts, devices);
  return devices;
}

// Errors in the reader ids are raised again with the key named by KeyError. The product texts
// replace the starting ones only when the key is present.
TDeviceRecognition ReadDeviceRecognition(const QString& AIniFile) {
  TDeviceRecognition recognition;
  const TSettingsFile settings(AIniFile);
  const QString usbIds = QStringLiteral("NfcReader/UsbIds");
  try {
    for (const QString& id : settings.Value(usbIds).toStringList())
      recognition.ReaderIds.push_back(ParseUsbId(id));
  } catch (const EConvertError& E) {
    throw EConvertError(settings.KeyError(usbIds, E.Message()));
  }
  if (settings.Contains(QStringLiteral("NfcReader/ProductTexts")))
    recognition.ReaderProductTexts =
        settings.Value(QStringLiteral("NfcReader/ProductTexts")).toStringList();
  recognition.MeterPorts = settings.Value(QStringLiteral("SerialMeter/Ports")).toStringList();
  return recognition;
}
