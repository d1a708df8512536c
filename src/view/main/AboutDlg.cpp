/*
 * Builds the About dialog from its form, with the logo drawn at 336×35 and the version text from
 * the view model. An event filter on the link label turns a mouse release on it into the view
 * model's QelHomeOpen.
 */
#include "view/main/AboutDlg.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>

#include "ui_AboutDlg.h"

TvAboutDlg::TvAboutDlg(QWidget* AParent) : TvDlg(AParent), FUi(std::make_unique<Ui::TvAboutDlg>()) {
  FUi->setupUi(this);
  FUi->Image1->setPixmap(QIcon(QStringLiteral(":/dialogs/pictures/logo.svg")).pixmap(336, 35));
  FUi->LabelVersion->setText(TvmAbout::GetVesion());
  // The maker's link stays hidden, as it always has.
  FUi->LabelQelUrl->hide();
  FUi->LabelQelUrl->installEventFilter(this);
  Init();
  connect(FUi->Button1, &QPushButton::clicked, this, &QDialog::accept);
}

TvAboutDlg::~TvAboutDlg() = default;

void TvAboutDlg::Open() {
  // The dialog is parented to the active window and lives on the stack; exec blocks until it
  // closes.
  TvAboutDlg dialog(QApplication::activeWindow());
  dialog.exec();
}

bool TvAboutDlg::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FUi->LabelQelUrl && AEvent->type() == QEvent::MouseButtonRelease)
    Getvm().QelHomeOpen();
  return TvDlg::eventFilter(AWatched, AEvent);
}
