#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

#include "view/framework/VForm.h"
#include "view/report/Report.h"
#include "viewmodel/VmGlucoseReportDlg.h"

class QAction;
class QActionGroup;
class QMenu;
class QPrinter;

namespace Ui {
class TvGlucosePrintDlg;
}

// What the save dialog is asked: the proposed file, the filter and the extension added to a
// name typed without one.
struct TReportSaveRequest {
  QString FileName;
  QString Filter;
  QString DefaultSuffix;
};

// The printers the dialog offers: their names, the default one's, and a printer of a name.
// By default the system's; tests put printers of their own in place.
struct TReportPrinters {
  std::function<QStringList()> Names;
  std::function<QString()> DefaultName;
  std::function<std::unique_ptr<QPrinter>(const QString& AName)> Printer;
};

// The "Print" dialog: previews the report page of the shown readings, prints it on a chosen
// printer, saves it as PDF or JPEG, or hands such a file to the mail client.
class TvGlucosePrintDlg : public TvDlg<TvmGlucoseReportDlg> {
  Q_OBJECT

 public:
  // The export kinds of the export menu, as the option row stores them.
  enum TExportKind { ekSavePDF, ekSaveJPG, ekMailPDF, ekMailJPG };

  explicit TvGlucosePrintDlg(QWidget* AParent = nullptr);
  ~TvGlucosePrintDlg() override;

  // Shows the dialog modally, a little smaller than the main window; true when it ended with OK.
  static bool Open();

  // Who asks for the file to save: by default a save dialog that asks before replacing a file.
  // The answer is the chosen path, empty when cancelled. Tests put a script in its place.
  using TSaveFileNameFunc = std::function<QString(QWidget* AParent, const TReportSaveRequest&)>;
  static TSaveFileNameFunc SetSaveFileNameFunc(TSaveFileNameFunc AFunc);
  // Puts APrinters in place of the printers offered; returns those it replaces.
  static TReportPrinters SetPrinters(TReportPrinters APrinters);

  Ui::TvGlucosePrintDlg& Form() const { return *FUi; }
  TReport& Report() { return FReport; }
  QMenu& PopupMenuPrinter() const { return *FPopupMenuPrinter; }
  QMenu& PopupMenuExportKind() const { return *FPopupMenuExportKind; }

  // The handlers of the buttons, menus and links.
  void ButtonPrintClick();
  void ButtonExportClick();
  void MenuItemSaveAsClick(int ATag);
  void OnMenuItemPrinterClick(QAction& AItem);
  void LabelPrinterPropertiesClick();
  void LabelHeadFootSettingClick();
  // "Edit Note" and a click on the note in the preview.
  void EditNote();

  // Writes the prepared page as the export kind says into AFileName, and hands a mail kind's file
  // to the mail client. Raises with a message naming the file when that fails.
  void ExportTo(int AKind, const QString& AFileName);

  // Prepares the page anew, as after every print and export.
  void InitReportPreview();

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void wheelEvent(QWheelEvent* AEvent) override;

 private:
  void FormCreate();
  void ReportBeforePrint(TReportObject& AObject) const;
  void MakePrinterItems();
  void PopupMenuOpen(QWidget& AButton, QMenu& AMenu);
  void PopupMenuSettingsAssign();
  void ExportCtrlUpdate();
  void ZoomShow();
  void ZoomBy(int APosition);
  // The proposed file for a kind: a free name in the documents folder or the mail folder.
  static QString ProposedFileName(int AKind);
  void DoneDlgShow();

  std::unique_ptr<Ui::TvGlucosePrintDlg> FUi;
  TReport FReport;
  QString FRemark;
  QMenu* FPopupMenuPrinter;
  QActionGroup* FPrinterItems;
  QMenu* FPopupMenuExportKind;
  std::unique_ptr<QPrinter> FPrinter;
};
