// The user area: the user list page with the information panel, the panel alone, the picker, and
// the user dialog for a new user with a new meter, for a stored user, and for one with failed
// fields.

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "Shots.h"
#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/DB.h"
#include "view/framework/Combobox.h"
#include "view/framework/FrDate.h"
#include "view/grid/Grid.h"
#include "view/user/UserEditDlg.h"
#include "view/user/UserInfo.h"
#include "view/user/UserListForm.h"
#include "view/user/UserListSelectDlg.h"
#include "viewmodel/VmUserEditDlg.h"
#include "viewmodel/VmUserInfo.h"
#include "viewmodel/VmUserListForm.h"
#include "viewmodel/VmUserListSelectDlg.h"

namespace {

template <typename T>
T& vm() {
  return GenericClassList().Get<T>();
}

// Holds the forms of one shot. The program's own user forms may exist beside them: the view
// models' callbacks those set, and their places in the view dictionary, are put back when the
// shot's forms go.
class TUserShotHost : public QWidget {
 public:
  TUserShotHost()
      : FUserAssigned(vm<TvmUserInfo>().OnUserAssigned),
        FPreferences(vm<TvmUserListForm>().OnPreferencesChanged),
        FPicker(vm<TvmUserListSelectDlg>().OnDialogOpen),
        FCreate(vm<TvmUserEditDlg>().OnCreateNewUser),
        FTarget(vm<TvmUserEditDlg>().OnEditTargetGlucose),
        FInfoForm(vForms().Find(QStringLiteral("TvUserInfo"))),
        FListForm(vForms().Find(QStringLiteral("TvUserListForm"))) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  ~TUserShotHost() override {
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    vm<TvmUserInfo>().OnUserAssigned = FUserAssigned;
    vm<TvmUserListForm>().OnPreferencesChanged = FPreferences;
    vm<TvmUserListSelectDlg>().OnDialogOpen = FPicker;
    vm<TvmUserEditDlg>().OnCreateNewUser = FCreate;
    vm<TvmUserEditDlg>().OnEditTargetGlucose = FTarget;
    if (FInfoForm) vForms().Add(QStringLiteral("TvUserInfo"), *FInfoForm);
    if (FListForm) vForms().Add(QStringLiteral("TvUserListForm"), *FListForm);
  }
  TUserShotHost(const TUserShotHost&) = delete;
  TUserShotHost& operator=(const TUserShotHost&) = delete;

  template <typename F>
  F& Add() {
    auto* form = new F(this);
    form->setWindowFlags(Qt::Widget);
    layout()->addWidget(form);
    return *form;
  }

 private:
  std::function<void()> FUserAssigned;
  std::function<void()> FPreferences;
  std::function<bool()> FPicker;
  std::function<bool()> FCreate;
  std::function<bool()> FTarget;
  TvForm* FInfoForm;
  TvForm* FListForm;
};

TUserShotHost& Host(TShotContext& AContext, int AWidth, int AHeight) {
  auto& host = *AContext.Own(std::make_unique<TUserShotHost>());
  host.resize(AWidth, AHeight);
  return host;
}

// The first demo user with readings.
int DemoUserID() {
  return DB().LoadList<TUser>(false).front()->ID();
}

const TShotRegistrar list("TvUserListForm", [](TShotContext& AContext) -> QWidget* {
  TUserShotHost& host = Host(AContext, 1000, 560);
  // Made first: the page docks it into its panel.
  new TvUserInfo(&host);
  TvUserListForm& page = host.Add<TvUserListForm>();
  page.Load(true);
  page.findChild<QToolButton*>(QStringLiteral("ButtonUserInfo"))->setChecked(true);
  Router().Notify<int>(QLatin1String(RouterKey::enUserAssigned), DemoUserID());
  return &host;
});

const TShotRegistrar info("TvUserInfo", [](TShotContext& AContext) -> QWidget* {
  TUserShotHost& host = Host(AContext, 300, 480);
  host.Add<TvUserInfo>();
  Router().Notify<int>(QLatin1String(RouterKey::enUserAssigned), DemoUserID());
  return &host;
});

const TShotRegistrar picker("TvUserListSelectDlg", [](TShotContext& AContext) -> QWidget* {
  vm<TvmUserListSelectDlg>().LoadList();
  auto* dialog = AContext.Own(std::make_unique<TvUserListSelectDlg>());
  auto* grid = dialog->findChild<TGrid*>(QStringLiteral("Grid"));
  grid->SetCurrentItem(1);
  return dialog;
});

// The user dialog over ARecord, as a request gives it.
TvUserEdigDlg& EditDlg(TShotContext& AContext, TUserPtr ARecord) {
  Router().SetValue<TUserPtr>(std::move(ARecord));
  vm<TvmUserEditDlg>().LoadUserAndDeviceList();
  Router().SetValue<int>(0);
  return *AContext.Own(std::make_unique<TvUserEdigDlg>());
}

const TShotRegistrar newUser("TvUserEdigDlg", [](TShotContext& AContext) -> QWidget* {
  // A new user for a meter just read, as the glucose page asks for one.
  auto user = std::make_shared<TUser>();
  user->SetHypo(DB().Option().Hypo());
  user->SetHyper(DB().Option().Hyper());
  auto meter = std::make_unique<TDevice>();
  meter->SetModel(0x31);
  meter->SetDeviceIDCode(QStringLiteral("0B0C0E544B31323334353637383930"));
  user->Devices().push_back(std::move(meter));
  return &EditDlg(AContext, user);
});

const TShotRegistrar filled("TvUserEdigDlg-filled", [](TShotContext& AContext) -> QWidget* {
  TvUserEdigDlg& dialog = EditDlg(AContext, DB().Load<TUser>(DemoUserID(), false));
  dialog.Validation();
  return &dialog;
});

const TShotRegistrar failed("TvUserEdigDlg-failed", [](TShotContext& AContext) -> QWidget* {
  TvUserEdigDlg& dialog = EditDlg(AContext, DB().Load<TUser>(DemoUserID(), false));
  dialog.findChild<QLineEdit*>(QStringLiteral("EditEmail"))->setText(QStringLiteral("kim@Example"));
  // 31 April.
  auto* birth = dialog.findChild<TfrDate*>(QStringLiteral("frDateBirth"));
  birth->ComboBoxM().setCurrentIndex(3);
  birth->ComboBoxD().setCurrentIndex(30);
  dialog.Validation();
  return &dialog;
});

}  // namespace
