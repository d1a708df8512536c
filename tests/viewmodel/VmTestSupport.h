#pragma once

#include <QStringList>
#include <memory>
#include <vector>

#include "device/DeviceSocket.h"
#include "device/DeviceTestSupport.h"
#include "device/FakeSocket.h"
#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/GlucoseAdapter.h"
#include "model/ModelTestSupport.h"
#include "platform/FakeDevices.h"
#include "viewmodel/VmMain.h"

namespace tk_test {

// Writes down the router traffic of the download road, each key with its payload, in order.
class TRouterRecorder {
 public:
  TRouterRecorder() {
    using namespace RouterKey;
    for (const char* key :
         {enDeviceChange, enDeviceDownloadMeasure, enDeviceDataConvert, enDeviceDownloadBroken,
          enDeviceWriteIDDlgOpen, enDeviceWriteID, enDeviceWriteDate, enUserAssigned,
          enGlucoseFromUser, enGlucoseFromDevice, enGlucoseTimeLineDraw, enPreferencesDlgOpen,
          id_open_about_dlg})
      Record(QLatin1String(key));
    Router().On(QLatin1String(RouterKey::enDeviceWriteDateDlgOpen), [this] {
      Events << QStringLiteral("enDeviceWriteDateDlgOpen?");
      return true;
    });
  }

  int Count(const char* AKey) const {
    return static_cast<int>(std::count_if(Events.begin(), Events.end(), [&](const QString& E) {
      return E == QLatin1String(AKey) || E.startsWith(QLatin1String(AKey) + '(');
    }));
  }
  // The events of the road itself, without the progress steps in between.
  QStringList Road() const {
    QStringList road;
    for (const QString& e : Events)
      if (!e.startsWith("enDeviceDownloadMeasure(0") && !e.startsWith("enDeviceDataConvert(0"))
        road << e;
    return road;
  }

  QStringList Events;
  // Every reading source published, in order.
  std::vector<IGlucoseAdaterPtr> Sources;

 private:
  void Record(const QString& AKey) {
    Router().On(AKey, [this, AKey] { Events << AKey + Payload(AKey); });
  }
  QString Payload(const QString& AKey) {
    using namespace RouterKey;
    if (AKey == QLatin1String(enDeviceDownloadMeasure) ||
        AKey == QLatin1String(enDeviceDataConvert)) {
      const auto progress = Router().GetValue<TProgressInfo>();
      return QStringLiteral("(%1,%2)").arg(progress.Total).arg(progress.Value);
    }
    if (AKey == QLatin1String(enUserAssigned))
      return QStringLiteral("(%1)").arg(Router().GetValue<int>());
    if (AKey == QLatin1String(enDeviceChange))
      return QStringLiteral("(%1)").arg(Router().GetValue<bool>());
    if (AKey == QLatin1String(enGlucoseFromUser) || AKey == QLatin1String(enGlucoseFromDevice)) {
      Sources.push_back(Router().GetValue<IGlucoseAdaterPtr>());
      return QStringLiteral("(%1)").arg(Sources.back()->GetCount());
    }
    return QString();
  }
};

// A database in a data folder of its own, the router with its recorder, and devices that the
// test plugs in.
class TVmFixture : public TDataFolderFixture {
 protected:
  void SetUp() override {
    TDataFolderFixture::SetUp();
    FDB = std::make_unique<TDB>(Folder());
    Recorder = std::make_unique<TRouterRecorder>();
  }
  void TearDown() override {
    Main.reset();
    Socket.reset();
    Recorder.reset();
    FDB.reset();
    TDataFolderFixture::TearDown();
  }

  // The facade over fake transports, and the main view model over it.
  void CreateFake() {
    auto factory = std::make_unique<TFakeSocketFactory>();
    Factory = factory.get();
    Create(std::move(factory));
  }
  void Create(std::unique_ptr<IDeviceSocketFactory> AFactory) {
    Socket = std::make_unique<TDeviceSocket>(std::move(AFactory), FakeDiscovery(Devices));
    Main = std::make_unique<TvmMain>(*Socket, [this](const QString& AUrl) {
      Opened << AUrl;
      return true;
    });
  }

  // A stored user with the meter of AIDCode (identifier followed by its code); the user's id.
  int AddUser(const QString& ADeviceIDCode) {
    return AddUserWithDevice(*FDB, ADeviceIDCode)->UserID();
  }
  std::int64_t StoredReadings() const { return Scalar("SELECT COUNT(*) FROM glucoses"); }

  TLogCapture Log;
  std::unique_ptr<TDB> FDB;
  std::unique_ptr<TRouterRecorder> Recorder;
  std::shared_ptr<TFakeDevices> Devices = std::make_shared<TFakeDevices>();
  TFakeSocketFactory* Factory = nullptr;
  std::unique_ptr<TDeviceSocket> Socket;
  std::unique_ptr<TvmMain> Main;
  QStringList Opened;
};

}  // namespace tk_test
