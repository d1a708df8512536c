/*
 * Turns udev monitor events into arrival and removal notices. AddNotifycation makes one monitor on
 * first use, adds a subsystem filter for each class, starts reading through a socket notifier, and
 * records what is present in FDevices. Receive drains the monitor each time its descriptor is
 * readable and hands each event to Handle, which keeps FDevices in step and calls Arrived or
 * Removed.
 */
#include "platform/WinDeviceObserver.h"

#include "foundation/Log.h"

TWinDeviceObserver::TWinDeviceObserver(TDeviceRecognition ARecognition)
    : FRecognition(std::move(ARecognition)) {}

bool TWinDeviceObserver::AddNotifycation(TDeviceKind AKind) {
  const TUdevMatch match = UdevMatchOf(AKind);
  // A class with no udev subsystem gives false before any monitor is made.
  if (!match.Subsystem || !CreateMonitor()) return false;
  if (udev_monitor_filter_add_match_subsystem_devtype(FMonitor.get(), match.Subsystem,
                                                      match.DevType) < 0 ||
      !Listen())
    return false;
  // Watching before reading what is present, so that no device falls between the two.
  for (TWinDevice& device : TUdevEnumerator(FRecognition).Enumerate(AKind))
    FDevices.insert_or_assign(device.SysPath, std::move(device));
  return true;
}

bool TWinDeviceObserver::CreateMonitor() {
  if (FMonitor) return true;
  FUdev.reset(udev_new());
  if (FUdev) FMonitor.reset(udev_monitor_new_from_netlink(FUdev.get(), "udev"));
  return FMonitor != nullptr;
}

bool TWinDeviceObserver::Listen() {
  if (FNotifier) return udev_monitor_filter_update(FMonitor.get()) >= 0;
  if (udev_monitor_enable_receiving(FMonitor.get()) < 0) return false;
  FNotifier =
      std::make_unique<QSocketNotifier>(udev_monitor_get_fd(FMonitor.get()), QSocketNotifier::Read);
  QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] { Receive(); });
  return true;
}

void TWinDeviceObserver::Receive() {
  // Reads until the monitor yields no device, so several events behind one readiness signal are
  // all taken.
  while (TUdevDevice device{udev_monitor_receive_device(FMonitor.get())}) {
    try {
      Handle(device.get());
    } catch (const std::exception& e) {
      Log().Error(QStringLiteral("Device change: %1").arg(QString::fromUtf8(e.what())));
    }
  }
}

void TWinDeviceObserver::Handle(udev_device* ADevice) {
  const QString action = QString::fromUtf8(udev_device_get_action(ADevice));
  if (action == QLatin1String("add")) {
    const TWinDevice device = ReadUdevDevice(ADevice, FRecognition);
    if (device.Kind == TDeviceKind::dkNone) return;
    FDevices.insert_or_assign(device.SysPath, device);
    Arrived(device);
  } else if (action == QLatin1String("remove")) {
    // A removal is looked up by sysfs path only, so a device recorded neither at its arrival nor
    // by AddNotifycation gives no notice.
    const auto known = FDevices.find(QString::fromUtf8(udev_device_get_syspath(ADevice)));
    if (known == FDevices.end()) return;
    const TWinDevice device = known->second;
    FDevices.erase(known);
    Removed(device);
  }
}
