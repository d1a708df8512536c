// Shots of the header and footer editor, the export dialog and the completion dialog, and the
// export files written through the export dialog's OK.

#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <memory>

#include "Shots.h"
#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/GlucoseAdapter.h"
#include "view/report/BgImgEditDlg.h"
#include "view/report/FileWorkCompleteDlg.h"
#include "view/report/GlucoseExportDlg.h"
#include "viewmodel/VmGlucoseReportDlg.h"

namespace {

constexpr int DemoUserID = 1;

// The first demo user's readings, as picking the user in the list shows them, with the chart on
// its last two weeks.
void DemoReadingsShow() {
  Router().Notify(QLatin1String(RouterKey::enUserAssigned), DemoUserID);
  Router().Notify(QLatin1String(RouterKey::enGlucoseFromUser),
                  IGlucoseAdaterPtr(std::make_shared<TGlucoseDbAdater>(DemoUserID)));
  Router().Notify(QLatin1String(RouterKey::enGlucoseTimeLineDraw));
  Router().Notify(QLatin1String(RouterKey::enGlucoseChartPeriodChange),
                  TPeriod::Create(TDateTime::Today().AddDays(-13), TDateTime::Today()));
}

const TShotRegistrar readings(50, [] {
  DemoReadingsShow();
  return std::shared_ptr<void>();
});

// The report hands the editor its address as the footer's default sentence, so the footer shows
// what the report's footer shows.
TvBgImgEditDlg* BgImgEditDlg(TShotContext& AContext) {
  GenericClassList().Get<TvmBgImgDlg>().HeadFootDataAssign(
      GenericClassList().Get<TvmGlucoseReportDlg>().GetLabels(QStringLiteral("Addr")));
  return AContext.Own(std::make_unique<TvBgImgEditDlg>());
}

const TShotRegistrar header("TvBgImgEditDlg", [](TShotContext& AContext) -> QWidget* {
  return BgImgEditDlg(AContext);
});

const TShotRegistrar footer("TvBgImgEditDlg-Footer", [](TShotContext& AContext) -> QWidget* {
  TvBgImgEditDlg* dialog = BgImgEditDlg(AContext);
  auto* pages = dialog->findChild<QTabWidget*>(QStringLiteral("PageControl"));
  pages->setCurrentWidget(dialog->findChild<QWidget*>(QStringLiteral("TabSheetFooter")));
  return dialog;
});

// The dialog as the glucose page's export button opens it: the analysis turns to the chart's
// period while the dialog is made.
TvGlucoseExportDlg* ExportDlg(TShotContext& AContext, TOutputFmt AFmt) {
  Router().Notify(QLatin1String(RouterKey::enGlucoseReportDlgBegin));
  GenericClassList().Get<TvmGlucoseExportDlg>().ExportInfoAssign(TGlucoseExportInfo{AFmt, 0});
  TvGlucoseExportDlg* dialog = AContext.Own(std::make_unique<TvGlucoseExportDlg>());
  Router().Notify(QLatin1String(RouterKey::enGlucoseReportDlgEnd));
  return dialog;
}

const TShotRegistrar exportDlg("TvGlucoseExportDlg", [](TShotContext& AContext) -> QWidget* {
  return ExportDlg(AContext, TOutputFmt::ofExcel);
});

// The file as the user writes it: the dialog with its name typed in and OK pressed.
void ExportWrite(TShotContext& AContext, TOutputFmt AFmt, const QString& APath) {
  TvGlucoseExportDlg* dialog = ExportDlg(AContext, AFmt);
  QFile::remove(APath);
  dialog->findChild<QLineEdit*>(QStringLiteral("EditOutput"))
      ->setText(QDir::toNativeSeparators(APath));
  dialog->findChild<QRadioButton*>(QStringLiteral("ButtonComplete"))->setChecked(true);
  if (!dialog->ButtonOkClick()) throw Exception(QStringLiteral("the export was not written"));
}

const TShotRegistrar xls("export.xls", [](TShotContext& AContext, const QString& APath) {
  ExportWrite(AContext, TOutputFmt::ofExcel, APath);
});

const TShotRegistrar csv("export.csv", [](TShotContext& AContext, const QString& APath) {
  ExportWrite(AContext, TOutputFmt::ofCsv, APath);
});

const TShotRegistrar complete("TvFileWorkCompleteDlg", [](TShotContext& AContext) -> QWidget* {
  TvmFileWorkCompleteDlg& vm = GenericClassList().Get<TvmFileWorkCompleteDlg>();
  // The file's name arrives the way the export announces it, without the modal run.
  const auto open = std::exchange(vm.OnDialogOpen, nullptr);
  Router().Notify(QLatin1String(RouterKey::enFileWorkCompleteDlgOpen),
                  QDir(AContext.Folder()).filePath(QStringLiteral("export.xls")));
  vm.OnDialogOpen = open;
  return AContext.Own(std::make_unique<TvFileWorkCompleteDlg>());
});

}  // namespace
