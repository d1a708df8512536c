#include "view/user/UserInfo.h"

#include "foundation/Format.h"
#include "ui_UserInfo.h"

TvUserInfo::TvUserInfo(QWidget* AParent) : Tv(AParent), ui(std::make_unique<Ui::TvUserInfo>()) {
  ui->setupUi(this);
  Init();
  Getvm().OnUserAssigned = [this] {
    if (Getvm().UserAssgiend())
      Load();
    else
      Clear();
  };
  Clear();
}

TvUserInfo::~TvUserInfo() {
  Getvm().OnUserAssigned = nullptr;
}

void TvUserInfo::Load() {
  const TvmUserInfo& vm = Getvm();
  ui->LabelLastSync->setText(vm.LastUpdateStr());
  ui->LabelUserName->setText(vm.FullName());
  ui->LabelEmail->setText(vm.Email());
  ui->LabelBirthDate->setText(vm.BirthDateStr());
  ui->LabelGender->setText(vm.GenderStr());
  ui->LabelHeight->setText(vm.HeightStr());
  ui->LabelWeight->setText(vm.WeightStr());
  ui->LabelDiabeticType->setText(vm.DiabetesTypeStr());
  ui->LabelDiabeticSince->setText(vm.DiabeticSinceStr());
  ui->LabelTargetGlucose->setText(vm.TargetGlucose());
  ui->ListBoxDeviceList->clear();
  for (int i = 0; i < vm.DevicesCount(); ++i)
    ui->ListBoxDeviceList->addItem(
        Format(QStringLiteral("%s(%s)"), {vm.DeviceProductName(i), vm.DeviceSerialNo(i)}));
}

void TvUserInfo::Clear() {
  for (QLabel* label :
       {ui->LabelLastSync, ui->LabelBirthDate, ui->LabelGender, ui->LabelHeight, ui->LabelWeight,
        ui->LabelDiabeticType, ui->LabelDiabeticSince, ui->LabelTargetGlucose})
    label->clear();
  // Through their own setText: QLabel::clear would leave the kept text behind.
  ui->LabelUserName->setText(QString());
  ui->LabelEmail->setText(QString());
  ui->ListBoxDeviceList->clear();
}
