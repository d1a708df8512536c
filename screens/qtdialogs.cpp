// Qt's own dialogs as the program opens them: they speak the language through Qt's catalogue.

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include "Shots.h"
#include "model/I18n.h"
#include "model/I18nCatalogue.h"

namespace {

const TShotRegistrar saveAs("QFileDialog-SaveAs", [](TShotContext& AContext) {
  auto* dialog = AContext.Own(std::make_unique<QFileDialog>());
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilter(QStringLiteral("PDF (*.pdf)"));
  dialog->setDirectory(QDir::currentPath());
  dialog->selectFile(QStringLiteral("report.pdf"));
  dialog->resize(760, 480);
  return dialog;
});

// The question the glucose page asks before it leaves unsaved readings.
const TShotRegistrar yesNo("QMessageBox-YesNo", [](TShotContext& AContext) {
  const TTranslator page(i18n().Localizer(), QStringLiteral("TvUserGlucose"));
  auto box = std::make_unique<QMessageBox>(
      QMessageBox::Question, QApplication::applicationName(),
      page.Literal(QStringLiteral("There are unsaved changes on this logbook. Continue?")),
      QMessageBox::Yes | QMessageBox::No);
  box->setDefaultButton(QMessageBox::No);
  return AContext.Own(std::move(box));
});

}  // namespace
