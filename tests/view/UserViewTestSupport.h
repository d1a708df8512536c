#pragma once

#include <QStringList>
#include <QTest>
#include <memory>

#include "view/ViewTestSupport.h"
#include "view/grid/Grid.h"
#include "viewmodel/VmUserEditDlg.h"
#include "viewmodel/VmUserInfo.h"
#include "viewmodel/VmUserListForm.h"
#include "viewmodel/VmUserListSelectDlg.h"
#include "viewmodel/VmUserTestSupport.h"

namespace tk_test {

// The user view models registered as the program does, stored users, and the user keys that pass
// the router, in order, each with its id payload.
class TUserViewFixture : public TViewFixture {
 protected:
  void SetUp() override {
    TViewFixture::SetUp();
    GenericClassList().Add(std::make_unique<TvmUserInfo>());
    GenericClassList().Add(std::make_unique<TvmUserEditDlg>());
    GenericClassList().Add(std::make_unique<TvmUserListSelectDlg>());
    GenericClassList().Add(std::make_unique<TvmUserListForm>());
    Recorder = std::make_unique<TUserRouterRecorder>();
  }

  // Stores a user with ACount readings and, when ASyncDate is given, a meter synced then.
  int AddUser(const QString& AFirst, int ACount = 0, const QString& ASyncDate = QString()) {
    TUser user;
    user.SetFirstName(AFirst);
    user.SetLastName(QStringLiteral("Test"));
    user.SetHypo(70);
    user.SetHyper(200);
    auto device = std::make_unique<TDevice>();
    device->SetDeviceIDCode(QStringLiteral("ID%1").arg(AFirst));
    device->SetSyncDate(ASyncDate);
    user.Devices().push_back(std::move(device));
    FDB->UserUpdate(user);
    for (int i = 0; i < ACount; ++i) {
      TGlucose reading;
      reading.SetOwner(&user);
      reading.SetDeviceID(user.Devices().front()->ID());
      reading.SetDate(QStringLiteral("2020-06-01 08:%1:00.000").arg(i, 2, 10, QLatin1Char('0')));
      reading.SetValue(100);
      reading.SetObjStatus(TdormObjectStatus::osDirty);
      FDB->Update(reading);
    }
    return user.ID();
  }

  // The centre of the cell of AField in the item shown at AItem.
  static QPoint CellPoint(const TGrid& AGrid, int AItem, const QString& AField) {
    return AGrid.visualRect(AGrid.Items().IndexOfItem(AItem, AGrid.Provider().FieldIndex(AField)))
        .center();
  }
  static void CellClick(TGrid& AGrid, int AItem, const QString& AField) {
    QTest::mouseClick(AGrid.viewport(), Qt::LeftButton, {}, CellPoint(AGrid, AItem, AField));
  }
  // The names the grid shows, top to bottom.
  static QStringList Names(const TGrid& AGrid) {
    QStringList names;
    const int field = AGrid.Provider().FieldIndex(QStringLiteral("Name"));
    for (int item = 0; item < AGrid.Items().ItemCount(); ++item)
      names << AGrid.Provider().DisplayText(AGrid.Items().DataRowOfItem(item), field);
    return names;
  }

  void TearDown() override {
    Recorder.reset();
    TViewFixture::TearDown();
  }

  std::unique_ptr<TUserRouterRecorder> Recorder;
};

}  // namespace tk_test
