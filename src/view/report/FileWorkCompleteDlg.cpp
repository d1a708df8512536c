/*
 * Fills the completion dialog from its view model. It shows the written file's path, which can be
 * shortened to fit, and a tooltip with the full path. Open and Open Folder each call the view
 * model and then close the dialog, just as Close does.
 */
#include "view/report/FileWorkCompleteDlg.h"

#include <QDir>

#include "ui_FileWorkCompleteDlg.h"

TvFileWorkCompleteDlg::TvFileWorkCompleteDlg(QWidget* AParent)
    : TvDlg(AParent), FUi(std::make_unique<Ui::TvFileWorkCompleteDlg>()) {
  FUi->setupUi(this);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  // The view model acts first, and the dialog is accepted afterwards.
  connect(FUi->ButtonOpen, &QPushButton::clicked, this, [this] {
    Getvm().Open();
    accept();
  });
  connect(FUi->ButtonOpenFolder, &QPushButton::clicked, this, [this] {
    Getvm().OpenFolder();
    accept();
  });
  connect(FUi->ButtonClose, &QPushButton::clicked, this, &QDialog::accept);
  Init();
  // The middle of a long path gives way, so its file name stays visible.
  const QString path = QDir::toNativeSeparators(Getvm().FileName());
  FUi->LabelPath->setText(FUi->LabelPath->fontMetrics().elidedText(path, Qt::ElideMiddle,
                                                                   FUi->LabelPath->maximumWidth()));
  FUi->LabelPath->setToolTip(path);
  FUi->ButtonClose->setFocus();
}

TvFileWorkCompleteDlg::~TvFileWorkCompleteDlg() = default;

// Runs a parentless dialog on the stack. It blocks until a button closes it.
void TvFileWorkCompleteDlg::Opne() {
  TvFileWorkCompleteDlg dialog;
  dialog.exec();
}
