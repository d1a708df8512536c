#pragma once

#include <QStringList>
#include <cstdint>
#include <vector>

#include "platform/DeviceEnumerator.h"
#include "platform/Udev.h"

struct TUsbId {
  std::uint16_t VendorID = 0;
  std::uint16_t ProductID = 0;
};

// Which USB device is the NFC card reader: one of ReaderIds, or one whose product text contains
// one of ReaderProductTexts (ignoring letter case). MeterPorts are device paths taken as meter
// cables whatever udev knows of them: the pseudo-terminal of the serial meter simulator, or a
// cable behind another bridge.
struct TDeviceRecognition {
  std::vector<TUsbId> ReaderIds;
  QStringList ReaderProductTexts{QStringLiteral("Kestrel")};
  QStringList MeterPorts;
};

// The recognition the settings file AIniFile asks for; what it leaves out keeps its default.
//   [NfcReader] UsbIds=VVVV:PPPP, ... (hex)   ProductTexts=text, ...
//   [SerialMeter] Ports=/dev/..., ...
// Raises EConvertError, naming the file and the key, on an identifier that is not VVVV:PPPP.
TDeviceRecognition ReadDeviceRecognition(const QString& AIniFile);

// The record of a udev device, of kind dkNone when it is neither a port nor a USB device.
// The links are known by their descriptions, as on Windows:
// - A port is a tty that belongs to a device; virtual terminals and pseudo-terminals do not.
//   Its description is "CP210x USB to UART Bridge" when the port is a CP210x bridge (the
//   bridge's own product text does not name the family), else its USB device's product text,
//   else "Communications Port".
// - A USB device is described by its product text; a reader without "Kestrel" in it is
//   described as "Kestrel NFC Reader".
TWinDevice ReadUdevDevice(udev_device* ADevice, const TDeviceRecognition& ARecognition);

// Finds the present devices through udev.
class TUdevEnumerator : public IDeviceEnumerator {
 public:
  explicit TUdevEnumerator(TDeviceRecognition ARecognition = {});
  std::vector<TWinDevice> Enumerate(TDeviceKind AKind) override;

 private:
  TDeviceRecognition FRecognition;
  TUdev FUdev;
};

// The udev subsystem and device type of a device class.
struct TUdevMatch {
  const char* Subsystem;
  const char* DevType;
};
TUdevMatch UdevMatchOf(TDeviceKind AKind);
