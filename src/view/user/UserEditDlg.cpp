/*
 * A modal dialog that creates a user or edits one, reading from and writing back to the view model
 * returned by Getvm. The constructor fills the fields, connects their change signals and key
 * filters, and then queues a first validation. Each edit, date change or Enter key queues a call
 * to WmValidate, which runs Validation after the pending events; Validation sets a valid or
 * invalid mark for each field group and enables OK only when all marks are valid. ButtonOkClick
 * checks again, writes every field to the view model, calls Update on it and closes the dialog.
 */
#include "view/user/UserEditDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>

#include "foundation/Log.h"
#include "ui_UserEditDlg.h"
#include "view/framework/Combobox.h"
#include "view/framework/FieldMark.h"
#include "view/framework/ImgEnable.h"
#include "view/framework/KeyFilters.h"
#include "view/user/InputChecks.h"

TvUserEdigDlg::TvUserEdigDlg(QWidget* AParent)
    : TvDlg(AParent), ui(std::make_unique<Ui::TvUserEdigDlg>()) {
  ui->setupUi(this);
  const QPixmap valid(QStringLiteral(":/framework/mark_valid.svg"));
  const QPixmap invalid(QStringLiteral(":/framework/mark_invalid.svg"));
  for (TgImgEnable* mark : Marks()) {
    mark->SetAutoSize(true);
    mark->SetImgTrue(valid);
    mark->SetImgFalse(invalid);
    // Every mark starts valid; the queued first validation sets the real states.
    mark->SetValue(true);
  }
  FieldsLoad();
  EventsConnect();
  Translator().OnTranslate = [this] { TranslatorTranslate(); };
  // After the fields are filled: the tab order follows the final layout.
  Init();
  // Queued, so the first check runs once the event loop is running, after construction has
  // finished.
  PostValidate(0);
}

TvUserEdigDlg::~TvUserEdigDlg() = default;

bool TvUserEdigDlg::CreateNewUser() {
  return Open(false);
}

bool TvUserEdigDlg::EditTargetGlucose() {
  return Open(true);
}

bool TvUserEdigDlg::Open(bool ATargetGlucose) {
  // The dialog lives on the stack for the one modal run; Accepted comes only from ButtonOkClick
  // after the view model was updated.
  TvUserEdigDlg dialog(QApplication::activeWindow());
  // Editing the target glucose sends the focus to the lower limit when the dialog is shown.
  if (ATargetGlucose) dialog.FActiveControl = dialog.ui->EditHypo;
  return dialog.exec() == QDialog::Accepted;
}

std::vector<TgImgEnable*> TvUserEdigDlg::Marks() const {
  return {ui->EnableFirstName, ui->EnableLastName, ui->EnableEmail,         ui->EnableBirth,
          ui->EnableHeight,    ui->EnableWeight,   ui->EnableDiabeticSince, ui->EnableGlucose};
}

void TvUserEdigDlg::FieldsLoad() {
  const TvmUserEditDlg& vm = Getvm();
  ui->frDateBirth->SetFmtSettings(vm.FmtSettings());
  ui->frDateDiabeticSince->SetFmtSettings(vm.FmtSettings());
  ui->EditFirstName->setMaxLength(TvmUserEditDlg::MaxNameLength);
  ui->EditLastName->setMaxLength(TvmUserEditDlg::MaxNameLength);
  ui->EditEmail->setMaxLength(TvmUserEditDlg::MaxEmailLength);
  ui->EditFirstName->setText(vm.FirstName());
  ui->EditLastName->setText(vm.LastName());
  ui->EditEmail->setText(vm.Email());
  ui->ComboBoxGender->setCurrentIndex(vm.Gender());
  // A date is set only when the view model has one, so an empty date leaves the date field as it
  // was built.
  if (!vm.BirthDateStr().isEmpty()) ui->frDateBirth->SetDate(vm.BirthDate());
  ui->EditHeight->setText(vm.Height());
  ui->ComboBoxHeightUnit->setCurrentIndex(vm.HeightUnit());
  EditHeightKeyHandlerAssign();
  ui->EditWeight->setText(vm.Weight());
  ui->ComboBoxWeightUnit->setCurrentIndex(vm.WeightUnit());
  EditWeightKeyHandlerAssign();
  ui->editPhonenumber->setText(vm.Phonenumber());
  ui->ComboBoxDiabesType->setCurrentIndex(vm.DiabetesType());
  if (!vm.DiabeticSinceStr().isEmpty()) ui->frDateDiabeticSince->SetDate(vm.DiabeticSince());
  ui->EditHypo->setText(vm.Hypo());
  ui->EditHyper->setText(vm.Hyper());
  // The key filter of both limits follows the glucose unit: integer keys only, or decimal keys.
  for (QLineEdit* limit : {ui->EditHypo, ui->EditHyper}) {
    if (vm.GlucoseUnitIsInteger())
      IntegerKeyPress(*limit);
    else
      DecimalKeyPress(*limit);
  }
  ui->LabelGlucoseUnit->setText(vm.GlucoseUnitStr());

  TfrDeviceList& devices = *ui->frDeviceList;
  devices.BeginUpdate();
  for (int i = 0; i < vm.DevicesCount(); ++i)
    devices.Add(vm.DeviceProductName(i), vm.DeviceSerialNo(i), vm.DeviceIsNew(i));
  devices.EndUpdate();
  // Edit mode is turned on after EndUpdate, so filling never calls OnChange.
  devices.SetEditMode(true);
}

void TvUserEdigDlg::EventsConnect() {
  for (QLineEdit* edit : {ui->EditFirstName, ui->EditLastName, ui->EditEmail, ui->editPhonenumber,
                          ui->EditHeight, ui->EditWeight, ui->EditHypo, ui->EditHyper}) {
    // Every text change queues a check, so a paste that passes no key filter is still checked.
    connect(edit, &QLineEdit::textChanged, this, [this] { PostValidate(0); });
    edit->installEventFilter(this);
  }
  for (QComboBox* box :
       {ui->ComboBoxGender, ui->ComboBoxHeightUnit, ui->ComboBoxWeightUnit, ui->ComboBoxDiabesType})
    box->installEventFilter(this);
  for (TfrDate* date : {ui->frDateBirth, ui->frDateDiabeticSince}) {
    date->OnChange = [this] { PostValidate(0); };
    for (QComboBox* box :
         {static_cast<QComboBox*>(&date->ComboBoxY()), static_cast<QComboBox*>(&date->ComboBoxM()),
          static_cast<QComboBox*>(&date->ComboBoxD())})
      box->installEventFilter(this);
  }
  ui->frDeviceList->OnChange = [this] { PostValidate(0); };
  // ComboBoxGenderChange.
  for (QComboBox* box : {ui->ComboBoxGender, ui->ComboBoxDiabesType})
    connect(box, &QComboBox::activated, this, [this] { PostValidate(0); });
  // A new unit changes which keys the field takes, and the text already typed is checked again
  // against it.
  connect(ui->ComboBoxHeightUnit, &QComboBox::activated, this, [this] {
    EditHeightKeyHandlerAssign();
    PostValidate(0);
  });
  connect(ui->ComboBoxWeightUnit, &QComboBox::activated, this, [this] {
    EditWeightKeyHandlerAssign();
    PostValidate(0);
  });
  connect(ui->ButtonOk, &QPushButton::clicked, this, &TvUserEdigDlg::ButtonOkClick);
  connect(ui->ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TvUserEdigDlg::TranslatorTranslate() {
  // Items are renamed in place by index, so the current selection, which is an index, stays as it
  // was.
  const auto items = [this](QComboBox& ABox, std::initializer_list<const char*> ATexts) {
    int i = 0;
    for (const char* text : ATexts)
      ABox.setItemText(i++, Translator().Literal(QLatin1String(text)));
  };
  items(*ui->ComboBoxGender, {"Female", "Male"});
  items(*ui->ComboBoxDiabesType, {"Insulin dependent", "Other"});
}

void TvUserEdigDlg::EditHeightKeyHandlerAssign() {
  if (TvmUserEditDlg::HeightUnitIsInteger(ui->ComboBoxHeightUnit->currentIndex()))
    IntegerKeyPress(*ui->EditHeight);
  else
    DecimalKeyPress(*ui->EditHeight);
}

void TvUserEdigDlg::EditWeightKeyHandlerAssign() {
  if (TvmUserEditDlg::WeightUnitIsInteger(ui->ComboBoxWeightUnit->currentIndex()))
    IntegerKeyPress(*ui->EditWeight);
  else
    DecimalKeyPress(*ui->EditWeight);
}

void TvUserEdigDlg::showEvent(QShowEvent* AEvent) {
  TvDlg::showEvent(AEvent);
  // With no field chosen the focus is left as the base class set it.
  if (FActiveControl) FActiveControl->setFocus();
}

bool TvUserEdigDlg::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // EditFirstNameKeyDown, for every field: the key takes effect first, the check runs after it.
  if (AEvent->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(AEvent)->key();
    // Queued, so the check sees the text after the key has changed it; several queued checks for
    // one key only repeat the same work.
    PostValidate(0);
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // 13 marks the Enter key: once the check has run, WmValidate clicks OK if it is enabled.
      PostValidate(13);
      // Consumed here, so neither the field nor the dialog itself acts on the Enter key.
      return true;
    }
  }
  return TvDlg::eventFilter(AWatched, AEvent);
}

void TvUserEdigDlg::PostValidate(int AParam) {
  // Runs after the events already waiting, so the check sees the widgets' final state.
  QMetaObject::invokeMethod(
      this, [this, AParam] { WmValidate(AParam); }, Qt::QueuedConnection);
}

void TvUserEdigDlg::WmValidate(int AParam) {
  Validation();
  if (AParam == 13 && ui->ButtonOk->isEnabled()) ui->ButtonOk->click();
}

bool TvUserEdigDlg::Validation() {
  const TvmUserEditDlg& vm = Getvm();
  const QString email = ui->EditEmail->text();
  const QString hypo = ui->EditHypo->text();
  const QString hyper = ui->EditHyper->text();
  ui->EnableFirstName->SetValue(!ui->EditFirstName->text().isEmpty());
  ui->EnableLastName->SetValue(!ui->EditLastName->text().isEmpty());
  // An empty e-mail is allowed; a non-empty one must match the pattern.
  ui->EnableEmail->SetValue(email.isEmpty() || IsValidEmail(email));
  ui->EnableBirth->SetValue(ui->frDateBirth->Validate());
  ui->EnableDiabeticSince->SetValue(ui->frDateDiabeticSince->Validate());
  // A limit that is no number in the unit would stop OK half-way, and a pair in the wrong order
  // would class every reading wrongly: both fail here instead.
  const bool inOrder = vm.LimitsInOrder(hypo, hyper);
  const bool hypoValid = vm.LimitIsValid(hypo) && inOrder;
  const bool hyperValid = vm.LimitIsValid(hyper) && inOrder;
  FieldMark(*ui->EditHypo, hypoValid);
  FieldMark(*ui->EditHyper, hyperValid);
  ui->EnableGlucose->SetValue(hypoValid && hyperValid);
  // Their content, not only the keys typed: a paste or an input method passes no key filter.
  ui->EnableHeight->SetValue(TvmUserEditDlg::BodyValueIsValid(
      ui->EditHeight->text(),
      TvmUserEditDlg::HeightUnitIsInteger(ui->ComboBoxHeightUnit->currentIndex())));
  ui->EnableWeight->SetValue(TvmUserEditDlg::BodyValueIsValid(
      ui->EditWeight->text(),
      TvmUserEditDlg::WeightUnitIsInteger(ui->ComboBoxWeightUnit->currentIndex())));
  // OK needs all eight marks valid; the phone number has no mark and never blocks it.
  const auto marks = Marks();
  const bool valid = std::all_of(marks.begin(), marks.end(),
                                 [](const TgImgEnable* AMark) { return AMark->Value(); });
  ui->ButtonOk->setEnabled(valid);
  return valid;
}

void TvUserEdigDlg::ButtonOkClick() {
  // Every field passes before the first is written, so OK never leaves a user half-written.
  if (!Validation()) return;
  TvmUserEditDlg& vm = Getvm();
  vm.SetFirstName(ui->EditFirstName->text());
  vm.SetLastName(ui->EditLastName->text());
  // Log lines record how far the write has got.
  Log().Msg(QStringLiteral("Read Name"));
  vm.SetEmail(ui->EditEmail->text());
  vm.SetPhonenumber(ui->editPhonenumber->text());
  vm.SetGender(ui->ComboBoxGender->currentIndex());
  vm.SetBrithDate(ui->frDateBirth->Date());
  Log().Msg(QStringLiteral("Read Birth"));
  vm.SetHeight(ui->EditHeight->text());
  vm.SetHiehgtUnit(ui->ComboBoxHeightUnit->currentIndex());
  vm.SetWeight(ui->EditWeight->text());
  vm.SetWeightUnit(ui->ComboBoxWeightUnit->currentIndex());
  vm.SetDiabetesType(ui->ComboBoxDiabesType->currentIndex());
  vm.SetDiabeticSince(ui->frDateDiabeticSince->Date());
  Log().Msg(QStringLiteral("Diabetic Since"));
  vm.LimitsAssign(ui->EditHypo->text(), ui->EditHyper->text());
  // Serial numbers go back by row index, in the order FieldsLoad added the meters.
  for (int i = 0; i < ui->frDeviceList->Count(); ++i)
    vm.SetDeviceSerialNo(i, ui->frDeviceList->SerialNo(i));
  Log().Msg(QStringLiteral("Read DeviceList"));
  // The fields are written to the view model first, and Update runs only after the last of them,
  // before the dialog closes.
  vm.Update();
  accept();
}
