#include "view/user/UserInfo.h"

#include "foundation/Format.h"
#include "ui_UserInfo.h"

namespace {

// The captions stand back from the values in grey, yet dark enough to read on the panel's
// background: 5.0:1 on #EFEFEF, where the style's grey for disabled text gave 1.6:1.
const QColor CaptionColor(0x66, 0x66, 0x66);

}  // namespace

TvUserInfo::TvUserInfo(QWidget* AParent) : Tv(AParent), ui(std::make_unique<Ui::TvUserInfo>()) {
  ui->setupUi(this);
  for (QLabel* caption :
       {ui->LabelLastSyncTitle, ui->LabelEmailTitle, ui->LabelGenderTitle, ui->LabelBirthDateTitle,
        ui->LabelHeightTitle, ui->LabelWeightTitle, ui->LabelDiabeticTypeTitle,
        ui->LabelDiabeticSinceTitle, ui->LabelTargetGlucoseTitle}) {
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, CaptionColor);
    caption->setPalette(palette);
  }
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
