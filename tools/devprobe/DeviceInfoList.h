#pragma once

#include <QList>
#include <QString>
#include <functional>

// A device that udev knows, with the two texts a search looks at.
struct TDeviceInfo {
  QString DevDesc;     // the model name from the hardware database, else the device's own name
  QString HardwareID;  // the first hardware identifier in the Windows form, else the modalias
};

// Answers True to stop the enumeration.
using TDeviceFindFunc = std::function<bool(const TDeviceInfo&)>;

// The devices present now, in udev's enumeration order. Linux keeps no record of devices that
// were attached once and are absent now, so those are not listed.
class TDeviceInfoList {
 public:
  void Refresh(const TDeviceFindFunc& AFindFunc = {});

  qsizetype Count() const { return FList.size(); }
  const TDeviceInfo& Items(qsizetype Index) const { return FList.at(Index); }

  // Case-sensitive substring searches; an empty text is contained in nothing.
  static bool ExistsByDevDesc(const QString& AValue);
  static bool ExistsByHardwareID(const QString& AValue);

 private:
  QList<TDeviceInfo> FList;
};
