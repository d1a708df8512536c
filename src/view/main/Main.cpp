#include "view/main/Main.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

#include "model/I18n.h"
#include "model/I18nCommon.h"
#include "ui_Main.h"
#include "view/framework/MessageBox.h"

namespace {

// The typed password leaves no copy behind once it was compared: AText must hold its only copy.
void Wipe(QString& AText) {
  AText.fill(QChar(u'\0'));
  AText.clear();
}

}  // namespace

TvMain::TvMain(QWidget* AParent) : Tv(AParent), ui(std::make_unique<Ui::TvMain>()), FVm(&Getvm()) {
  ui->setupUi(this);
  setWindowTitle(QLatin1String(ProgramTitle));
  Translator().OnBeforeTranslate = [this] { TranslatorBeforeTranslate(); };
  Init();

  TvmMain& vm = *FVm;
  vm.OnDeviceChange = [this] { ui->PanelCP210x->setVisible(Getvm().CP210xConnected()); };
  vm.OnGlucoseLoaed = [this] { PlacePage("TvUserGlucose"); };
  vm.OnPlaceUserList = [this] { PlaceUserList(); };
  vm.OnLangChange = [this] { YoutubuButtonVisibleCheck(); };
  vm.OnConnectError = [this](const QString& AMessage) { ConnectErrorShow(AMessage); };
  YoutubuButtonVisibleCheck();

  connect(ui->ButtonSetting, &QToolButton::clicked, this, [this] { Getvm().OpenPreferencesDlg(); });
  connect(ui->ButtonAbout, &QToolButton::clicked, this, [this] { Getvm().OpenAboutDlg(); });
  connect(ui->ButtonCp210xTimeSync, &QToolButton::clicked, this,
          [this] { Getvm().OpenDateSyncDlg(); });
  connect(ui->ButtonQelHome, &QToolButton::clicked, this, [this] { Getvm().OpenQelHomepage(); });
  connect(ui->ButtonQelYoutube, &QToolButton::clicked, this, [this] { Getvm().OpenQelYoutube(); });
}

TvMain::~TvMain() {
  // The view model outlives the window: nothing of it may call back into a freed window.
  TvmMain& vm = *FVm;
  vm.OnDeviceChange = nullptr;
  vm.OnGlucoseLoaed = nullptr;
  vm.OnPlaceUserList = nullptr;
  vm.OnLangChange = nullptr;
  vm.OnConnectError = nullptr;
}

bool TvMain::PasswordDlgOpen() {
  TvmMain& vm = Getvm();
  if (!vm.GetPasswordExists()) return true;
  const std::unique_ptr<QInputDialog> prompt = CreatePasswordDlg();
  if (prompt->exec() != QDialog::Accepted) return false;
  QString typed = prompt->textValue();
  // Emptying the entry leaves the text above its only copy, which the wipe then overwrites.
  prompt->setTextValue(QString());
  const bool passed = vm.Login(typed);
  Wipe(typed);
  if (!passed)
    ShowErrorMessage(
        Translator().Literal(QStringLiteral("Incorrect password. The program will now close.")));
  return passed;
}

std::unique_ptr<QInputDialog> TvMain::CreatePasswordDlg() {
  // Without a parent the dialog is centred on the screen.
  auto prompt = std::make_unique<QInputDialog>();
  prompt->setWindowTitle(Translator().Literal(QStringLiteral("Login to Velto Kivra")));
  prompt->setLabelText(Translator().Literal(QStringLiteral("Password:")));
  prompt->setInputMode(QInputDialog::TextInput);
  prompt->setTextEchoMode(QLineEdit::Password);
  prompt->setOkButtonText(Translator().Literal(QStringLiteral("OK")));
  prompt->setCancelButtonText(Translator().Literal(QStringLiteral("Cancel")));
  if (auto* entry = prompt->findChild<QLineEdit*>())
    entry->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
  // Wide enough for its caption beside the title bar's buttons.
  prompt->setMinimumWidth(prompt->fontMetrics().horizontalAdvance(prompt->windowTitle()) + 160);
  return prompt;
}

void TvMain::PlaceUserList() {
  PlacePage("TvUserListForm");
}

void TvMain::YoutubuButtonVisibleCheck() {
  // The layout puts the video button one pixel right of the home button.
  ui->ButtonQelYoutube->setVisible(Getvm().GetYoutubeCanConnect());
}

void TvMain::showEvent(QShowEvent* AEvent) {
  Tv::showEvent(AEvent);
  if (FShown) return;
  FShown = true;
  QMetaObject::invokeMethod(this, &TvMain::FormShow, Qt::QueuedConnection);
}

void TvMain::FormShow() {
  if (PasswordDlgOpen()) {
    Getvm().DeviceFind();
    PlaceUserList();
  } else {
    // No message and no second try.
    close();
    QCoreApplication::quit();
  }
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (primary && primary->geometry().width() < width())
    resize(primary->geometry().width() - 10, height());
}

void TvMain::TranslatorBeforeTranslate() {
  const bool italian = i18n().Localizer().Culture() == icItalian;
  ui->rightBottomImg_ita->setVisible(italian);
  ui->rightBottomImg_eng->setVisible(!italian);
}

void TvMain::PlacePage(const char* AFormName) {
  const QString name = QLatin1String(AFormName);
  if (ExistsForms(name)) PlaceOn(GetFormsFormName(name), *ui->PanelPage);
}

void TvMain::ConnectErrorShow(const QString& AMessage) {
  // Told from inside a device event: the box waits until that event has been handled, so that
  // its loop does not run inside the device facade.
  QMetaObject::invokeMethod(
      this, [AMessage] { ShowErrorMessage(AMessage); }, Qt::QueuedConnection);
}
