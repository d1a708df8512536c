#pragma once

#include <QDir>
#include <QWidget>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "model/Sqlite.h"
#include "view/ViewTestSupport.h"
#include "view/device/DeviceDownloadMgrDlg.h"
#include "view/device/DeviceWriteDateDlg.h"
#include "view/device/DeviceWriteIDDlg.h"
#include "view/main/AboutDlg.h"
#include "view/main/PreferencesDlg.h"
#include "viewmodel/ManualTimer.h"
#include "viewmodel/VmAbout.h"
#include "viewmodel/VmDeviceDownloadMgrDlg.h"
#include "viewmodel/VmDeviceWriteDateDlg.h"
#include "viewmodel/VmDeviceWriteInfoDlg.h"
#include "viewmodel/VmPreferencesDlg.h"

namespace tk_test {

// The database and localisation services with the view models of the device dialogs, the
// preferences and the about dialog registered; the close timers elapse when the test says so.
class TDialogsFixture : public TViewFixture {
 protected:
  void SetUp() override {
    TViewFixture::SetUp();
    GenericClassList().Add(std::make_unique<TvmAbout>(TvAboutDlg::Open, nullptr));
    GenericClassList().Add(std::make_unique<TvmDeviceDownloadMgrDlg>(
        TvDeviceDownloadMgrDlg::Open, TManualTimer::Create(DownloadTimer)));
    GenericClassList().Add(std::make_unique<TvmPreferencesDlg>(
        TvPreferencesDlg::Open, TvPreferencesDlg::OpenForTargetGlucose));
    GenericClassList().Add(
        std::make_unique<TvmDeviceWriteInfoDlg>([] { TvDeviceWriteIDDlg::Opne(); }));
    GenericClassList().Add(std::make_unique<TvmDeviceWriteDateDlg>(
        TvDeviceWriteDateDlg::Open, TManualTimer::Create(DateTimer)));
  }
  void TearDown() override {
    GenericClassList().Remove<TvmDeviceWriteDateDlg>();
    GenericClassList().Remove<TvmDeviceWriteInfoDlg>();
    GenericClassList().Remove<TvmPreferencesDlg>();
    GenericClassList().Remove<TvmDeviceDownloadMgrDlg>();
    GenericClassList().Remove<TvmAbout>();
    TViewFixture::TearDown();
  }

  template <typename T>
  static T& Child(const QWidget& AForm, const char* AName) {
    T* child = AForm.findChild<T*>(QLatin1String(AName));
    if (!child) throw std::runtime_error(std::string("no widget ") + AName);
    return *child;
  }
  // Runs AStep once the modal dialog that the next call opens is on screen.
  static void WhenModal(std::function<void(QWidget&)> AStep);

  // A column of the option row as the database file holds it.
  std::int64_t Stored(const char* AColumn) const {
    TSqliteDatabase db(QDir(FDir.path()).filePath(QStringLiteral("db.s3db")), 1000);
    TSqliteStatement s(db, QStringLiteral("SELECT %1 FROM option").arg(QLatin1String(AColumn)));
    return s.Step() ? s.ColumnInt64(0) : -1;
  }

  TManualTimer* DownloadTimer = nullptr;
  TManualTimer* DateTimer = nullptr;
};

}  // namespace tk_test
