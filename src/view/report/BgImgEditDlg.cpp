/*
 * Builds the header and footer editor dialog. Once Init has run, each editor frame gets its
 * picture from the view model and a reset callback that resets that picture to its default. The
 * tab titles are set in code on each translation.
 */
#include "view/report/BgImgEditDlg.h"

#include "ui_BgImgEditDlg.h"

TvBgImgEditDlg::TvBgImgEditDlg(QWidget* AParent)
    : TvDlg(AParent), FUi(std::make_unique<Ui::TvBgImgEditDlg>()) {
  FUi->setupUi(this);
  // Turns off the title bar's context-help button.
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  connect(FUi->Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(FUi->Button2, &QPushButton::clicked, this, &QDialog::reject);
  Translator().OnTranslate = [this] {
    FUi->PageControl->setTabText(FUi->PageControl->indexOf(FUi->TabSheetHeader),
                                 Translator().Literal(QStringLiteral("Header")));
    FUi->PageControl->setTabText(FUi->PageControl->indexOf(FUi->TabSheetFooter),
                                 Translator().Literal(QStringLiteral("Footer")));
  };
  Init();
  TvmBgImgDlg& vm = Getvm();
  FUi->PageControl->setCurrentWidget(FUi->TabSheetHeader);
  FUi->frBgImgHeader->Init(vm.Head());
  // The lambda holds a reference to the view model taken from Getvm(), and the frame calls it when
  // its reset button is clicked.
  FUi->frBgImgHeader->FOnResetDefualt = [&vm] { vm.HeadResetDefault(); };
  FUi->frBgImgFooter->Init(vm.Foot());
  FUi->frBgImgFooter->FOnResetDefualt = [&vm] { vm.FootResetDefault(); };
}

TvBgImgEditDlg::~TvBgImgEditDlg() = default;

bool TvBgImgEditDlg::Open() {
  // Unlike the other dialogs, this one has no parent window.
  TvBgImgEditDlg dialog;
  return dialog.exec() == QDialog::Accepted;
}
