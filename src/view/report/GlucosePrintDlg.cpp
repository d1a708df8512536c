/*
 * Runs the print and export dialog around a report template. FReport pulls field values from the
 * view model through OnGetValue, and ReportBeforePrint fills each named picture object with a
 * chart drawing or a composed header or footer. Printing uses a printer that is built lazily for
 * the last used name and kept in FPrinter until another is chosen. Exporting writes a PDF or JPEG,
 * and only the save kinds ask for a file name. Printers() and SaveFileNameFunc() are function
 * statics shared by every instance. After each successful print or export, the report is prepared
 * again and the preview reset.
 */
#include "view/report/GlucosePrintDlg.h"

#include <QActionGroup>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWheelEvent>

#include "foundation/Format.h"
#include "model/I18n.h"
#include "platform/ShellUtils.h"
#include "ui_GlucosePrintDlg.h"
#include "view/framework/MessageBox.h"
#include "view/report/BgImgPicture.h"
#include "view/report/GlucoseReportNoteDlg.h"
#include "view/report/ReportOutput.h"
#include "viewmodel/BgImgDlg.h"

namespace {

// Every wheel notch scrolls this far, whatever the size of the delta.
constexpr int WheelStep = 20;
// The dialog opens this much smaller, in both width and height, than the active window.
constexpr int MainFormMargin = 20;
constexpr char ProgramCaption[] = "Velto Kivra";
// This is the job title for printing and the document title for PDF files.
constexpr char PdfTitle[] = "Velto Kivra Report";
constexpr char PdfAuthor[] = "Pellam SPA";

// The four export kinds split two ways: each is either PDF or JPEG, and either saved or mailed.
bool IsPdfKind(int AKind) {
  return AKind == TvGlucosePrintDlg::ekSavePDF || AKind == TvGlucosePrintDlg::ekMailPDF;
}
bool IsJpegKind(int AKind) {
  return AKind == TvGlucosePrintDlg::ekSaveJPG || AKind == TvGlucosePrintDlg::ekMailJPG;
}
bool IsMailKind(int AKind) {
  return AKind == TvGlucosePrintDlg::ekMailPDF || AKind == TvGlucosePrintDlg::ekMailJPG;
}

// A menu caption shows the name as it is: "&" would otherwise mark the next letter.
QString MenuCaption(QString AName) {
  // Example: "A&B" becomes "A&&B", which the menu shows as "A&B".
  return AName.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// A label's text shown as a link, which the label reports when clicked.
QString Link(const QString& AText) {
  // The text is HTML-escaped, so "<" shows literally. Clicking it emits linkActivated, which
  // FormCreate connects.
  return QStringLiteral("<a href=\"#\">") + AText.toHtmlEscaped() + QStringLiteral("</a>");
}

// This is the default file-name asker. It opens in the folder of the proposed name with that name
// selected, adds DefaultSuffix when the user types none, and returns an empty string on cancel.
QString AskSaveFileName(QWidget* AParent, const TReportSaveRequest& ARequest) {
  QFileDialog dialog(AParent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(ARequest.Filter);
  dialog.setDefaultSuffix(ARequest.DefaultSuffix);
  dialog.setDirectory(QFileInfo(ARequest.FileName).path());
  dialog.selectFile(QFileInfo(ARequest.FileName).fileName());
  // The dialog itself asks before an existing file is chosen, so nothing is replaced unasked.
  return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

TReportPrinters& Printers() {
  // The list of names, the default name and the printer factory are shared by every dialog.
  // SetPrinters replaces them.
  static TReportPrinters printers{&QPrinterInfo::availablePrinterNames,
                                  &QPrinterInfo::defaultPrinterName, &ReportPrinter};
  return printers;
}

TvGlucosePrintDlg::TSaveFileNameFunc& SaveFileNameFunc() {
  // SetSaveFileNameFunc replaces this. Passing an empty function restores AskSaveFileName.
  static TvGlucosePrintDlg::TSaveFileNameFunc func = AskSaveFileName;
  return func;
}

// Turns a button off while its work runs, and on again however the work ends.
class TDisabledWhile {
 public:
  // The widget is held by reference and must outlive the guard.
  explicit TDisabledWhile(QWidget& AWidget) : FWidget(AWidget) { FWidget.setEnabled(false); }
  ~TDisabledWhile() { FWidget.setEnabled(true); }
  // Copying is deleted so that exactly one destructor re-enables the widget.
  TDisabledWhile(const TDisabledWhile&) = delete;
  TDisabledWhile& operator=(const TDisabledWhile&) = delete;

 private:
  QWidget& FWidget;
};

}  // namespace

TvGlucosePrintDlg::TvGlucosePrintDlg(QWidget* AParent)
    : TvDlg(AParent),
      FUi(std::make_unique<Ui::TvGlucosePrintDlg>()),
      FReport(GlucoseReportTemplate()),
      FPopupMenuPrinter(new QMenu(this)),
      FPrinterItems(new QActionGroup(this)),
      FPopupMenuExportKind(new QMenu(this)) {
  FUi->setupUi(this);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  FPopupMenuPrinter->setObjectName(QStringLiteral("PopupMenuPrinter"));
  FPopupMenuExportKind->setObjectName(QStringLiteral("PopupMenuExportKind"));
  QPalette white = FUi->PanelLeft->palette();
  white.setColor(QPalette::Window, Qt::white);
  FUi->PanelLeft->setPalette(white);

  // QActionGroup is exclusive by default, so checking one export kind unchecks the others.
  auto* kinds = new QActionGroup(this);
  const struct {
    const char* Name;
    const char* Caption;
    int Tag;
  } items[] = {{"MenuItemSaveAsPDF", "Save as PDF", ekSavePDF},
               {"MenuItemSaveAsJPG", "Save as JPG", ekSaveJPG},
               {"MenuItemSendToEmailPDF", "Send e-mail (PDF)", ekMailPDF},
               {"MenuItemSendToEmailJPG", "Send e-mail (JPG)", ekMailJPG}};
  for (const auto& item : items) {
    // A separator keeps the two mail items apart from the two save items.
    if (item.Tag == ekMailPDF) FPopupMenuExportKind->addSeparator()->setObjectName("N1");
    auto* action = new QAction(QString::fromUtf8(item.Caption), this);
    action->setObjectName(QLatin1String(item.Name));
    action->setData(item.Tag);
    action->setCheckable(true);
    kinds->addAction(action);
    FPopupMenuExportKind->addAction(action);
    // Each action passes its own tag, which is the integer the view model stores as the export
    // kind.
    connect(action, &QAction::triggered, this,
            [this, tag = item.Tag] { MenuItemSaveAsClick(tag); });
  }
  // Retranslation relinks both labels, copies the checked item's caption back onto the export
  // button, and rewrites the zoom label.
  Translator().OnTranslate = [this] {
    FUi->LabelPrinterProperties->setText(
        Link(Translator().Literal(QStringLiteral("Printer Properties"))));
    FUi->LabelHeadFootSetting->setText(
        Link(Translator().Literal(QStringLiteral("Header / Footer Settings"))));
    PopupMenuSettingsAssign();
    ZoomShow();
  };
  Init();
  FormCreate();
}

TvGlucosePrintDlg::~TvGlucosePrintDlg() = default;

void TvGlucosePrintDlg::FormCreate() {
  // The report asks the view model for each field by name, and lets ReportBeforePrint adjust every
  // object before printing.
  FReport.OnGetValue = [this](const QString& AName) { return Getvm().GetValue(AName); };
  FReport.OnBeforePrint = [this](TReportObject& AObject) { ReportBeforePrint(AObject); };

  connect(FUi->ButtonPrint, &QPushButton::clicked, this, [this] { ButtonPrintClick(); });
  connect(FUi->ButtonPrintPopup, &QToolButton::clicked, this,
          [this] { PopupMenuOpen(*FUi->ButtonPrint, *FPopupMenuPrinter); });
  connect(FUi->ButtonExport, &QPushButton::clicked, this, [this] { ButtonExportClick(); });
  connect(FUi->ButtonExportPopup, &QToolButton::clicked, this,
          [this] { PopupMenuOpen(*FUi->ButtonExport, *FPopupMenuExportKind); });
  connect(FUi->LabelPrinterProperties, &QLabel::linkActivated, this,
          [this] { LabelPrinterPropertiesClick(); });
  connect(FUi->LabelHeadFootSetting, &QLabel::linkActivated, this,
          [this] { LabelHeadFootSettingClick(); });
  connect(FUi->Button2, &QPushButton::clicked, this, [this] { EditNote(); });
  connect(FUi->Button1, &QPushButton::clicked, this, &QDialog::reject);
  // Clicking the note object in the preview opens the same editor as Button2.
  connect(FUi->frxPreview, &TReportPreview::ObjectClicked, this, [this](const QString& AName) {
    if (AName == QLatin1String(ReportNoteName)) EditNote();
  });

  connect(FUi->frxPreview, &TReportPreview::ZoomChanged, this, [this] { ZoomShow(); });
  connect(FUi->RadioButtonPageWidth, &QRadioButton::clicked, this,
          [this] { FUi->frxPreview->SetZoomMode(TReportPreview::TZoomMode::zmPageWidth); });
  connect(FUi->RadioButtonWholePage, &QRadioButton::clicked, this,
          [this] { FUi->frxPreview->SetZoomMode(TReportPreview::TZoomMode::zmWholePage); });
  // Choosing the slider mode applies the slider's current position at once.
  connect(FUi->RadioButtonTrackBar, &QRadioButton::clicked, this,
          [this] { ZoomBy(FUi->TrackBar->value()); });
  connect(FUi->TrackBar, &QSlider::valueChanged, this,
          [this](int APosition) { ZoomBy(APosition); });

  // findChild finds these actions because the constructor parented them to this dialog and named
  // them. They stay disabled when the view model's mail check fails.
  for (const char* name : {"MenuItemSendToEmailPDF", "MenuItemSendToEmailJPG"})
    findChild<QAction*>(QLatin1String(name))->setEnabled(Getvm().GetOutlookExists());

  FUi->CheckBoxPDFEmbeddeFont->setChecked(Getvm().GetPDFEmbeddedFont());
  connect(FUi->CheckBoxPDFEmbeddeFont, &QCheckBox::clicked, this,
          [this](bool AChecked) { Getvm().SetPDFEmbeddedFont(AChecked); });
  // A click on the label toggles the check box through eventFilter.
  FUi->LabelPDFEmbeddedFont->installEventFilter(this);
  ExportCtrlUpdate();
  PopupMenuSettingsAssign();
  {
    const QSignalBlocker blocker(FUi->TrackBarJpegQuality);
    FUi->TrackBarJpegQuality->setValue(Getvm().GetExportJpegQuality());
  }
  // The label is set by hand because the slider's handler is connected only afterwards.
  FUi->LabelJpegQuality->setText(QString::number(FUi->TrackBarJpegQuality->value()));
  connect(FUi->TrackBarJpegQuality, &QSlider::valueChanged, this, [this](int APosition) {
    FUi->LabelJpegQuality->setText(QString::number(APosition));
    Getvm().SetExportJpegQuality(APosition);
  });
  // The report must be attached before InitReportPreview prepares and refreshes it.
  FUi->frxPreview->SetReport(&FReport);
  InitReportPreview();
}

bool TvGlucosePrintDlg::Open() {
  TvGlucosePrintDlg dialog;
  // Without an active window, the dialog keeps its own size.
  if (const QWidget* main = QApplication::activeWindow())
    dialog.resize(main->size() - QSize(MainFormMargin, MainFormMargin));
  return dialog.exec() == QDialog::Accepted;
}

// Returns the previous function, so a caller can put it back.
TvGlucosePrintDlg::TSaveFileNameFunc TvGlucosePrintDlg::SetSaveFileNameFunc(
    TSaveFileNameFunc AFunc) {
  return std::exchange(SaveFileNameFunc(), AFunc ? std::move(AFunc) : AskSaveFileName);
}

// Returns the previous printers. A dialog that already cached FPrinter keeps using it.
TReportPrinters TvGlucosePrintDlg::SetPrinters(TReportPrinters APrinters) {
  return std::exchange(Printers(), std::move(APrinters));
}

bool TvGlucosePrintDlg::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FUi->LabelPDFEmbeddedFont && AEvent->type() == QEvent::MouseButtonRelease) {
    // toggle() emits no clicked signal, so the new state is stored here explicitly. Returning true
    // consumes the release.
    FUi->CheckBoxPDFEmbeddeFont->toggle();
    Getvm().SetPDFEmbeddedFont(FUi->CheckBoxPDFEmbeddeFont->isChecked());
    return true;
  }
  return TvDlg::eventFilter(AWatched, AEvent);
}

void TvGlucosePrintDlg::wheelEvent(QWheelEvent* AEvent) {
  // Only the sign of the vertical delta matters.
  FUi->frxPreview->ScrollBy(AEvent->angleDelta().y() > 0 ? WheelStep : -WheelStep);
  AEvent->accept();
}

void TvGlucosePrintDlg::ReportBeforePrint(TReportObject& AObject) const {
  // Every object gets the PDF font name, not just the picture objects.
  AObject.FontName = TvmGlucoseReportDlg::GetPDFFontName();
  const QRect size(0, 0, qRound(AObject.Rect.width()), qRound(AObject.Rect.height()));
  const TvmGlucoseReportDlg& vm = Getvm();
  const TvmGlucoseReportDlg::TBmpSource* source = nullptr;
  // Each chart source receives the object's size rounded to whole units. An unknown name leaves
  // source null, and nothing is drawn.
  if (AObject.Name == QLatin1String("ImageChart")) source = &vm.ChartBmp(size);
  if (AObject.Name == QLatin1String("ImageHypo")) source = &vm.HypoBmp(size);
  if (AObject.Name == QLatin1String("ImageHyper")) source = &vm.HyperBmp(size);
  if (AObject.Name == QLatin1String("ImageMeal")) source = &vm.MealBmp(size);
  if (AObject.Name == QLatin1String("ImageTotal")) source = &vm.TotalBmp(size);
  // Header and footer are composed again on every prepare, so new settings show at once. A
  // background that cannot be read gives a null picture.
  if (AObject.Name == QLatin1String("ImageHeader"))
    AObject.Picture = BgImgCompose(TvmGlucoseReportDlg::vmBgImgDlg().Head());
  if (AObject.Name == QLatin1String("ImageFooter"))
    AObject.Picture = BgImgCompose(TvmGlucoseReportDlg::vmBgImgDlg().Foot());
  // The source function must be non-empty and return a drawing before anything is copied.
  if (source && *source)
    if (const std::unique_ptr<QPicture> drawing = (*source)()) AObject.Drawing = *drawing;
}

void TvGlucosePrintDlg::InitReportPreview() {
  // Clearing FRemark makes the next EditNote start from the note's current text.
  FRemark.clear();
  MakePrinterItems();
  // The preview always returns to page-width zoom.
  FUi->RadioButtonPageWidth->setChecked(true);
  FUi->frxPreview->SetZoomMode(TReportPreview::TZoomMode::zmPageWidth);
  FReport.Prepare();
  FUi->frxPreview->Refresh();
}

void TvGlucosePrintDlg::MakePrinterItems() {
  const QString last = Getvm().GetPrinterLastUsed();
  const QStringList printers = Printers().Names();
  // A name no installed printer has stands for the default printer.
  const QString chosen = printers.contains(last) ? last : Printers().DefaultName();
  // Deleting an action also removes it from the menu, so repeated calls leave no duplicates.
  for (QAction* item : FPrinterItems->actions()) delete item;
  for (const QString& printer : printers) {
    auto* item = new QAction(MenuCaption(printer), FPrinterItems);
    item->setData(printer);
    item->setCheckable(true);
    item->setChecked(printer == chosen);
    FPopupMenuPrinter->addAction(item);
    connect(item, &QAction::triggered, this, [this, item] { OnMenuItemPrinterClick(*item); });
  }
}

void TvGlucosePrintDlg::OnMenuItemPrinterClick(QAction& AItem) {
  AItem.setChecked(true);
  Getvm().SetPrinterLastUsed(AItem.data().toString());
  // Dropping the cached printer makes the next print or properties call build one for the new
  // name.
  FPrinter.reset();
}

void TvGlucosePrintDlg::PopupMenuOpen(QWidget& AButton, QMenu& AMenu) {
  // The menu opens at the button's bottom-left corner, overlapping its last pixel row.
  AMenu.popup(AButton.mapToGlobal(QPoint(0, AButton.height() - 1)));
}

void TvGlucosePrintDlg::PopupMenuSettingsAssign() {
  const int kind = Getvm().GetExportKind();
  for (QAction* item : FPopupMenuExportKind->actions()) {
    if (item->isSeparator()) continue;
    // If no item matches the stored kind, the button text and quality state keep their previous
    // values.
    item->setChecked(item->data().toInt() == kind);
    if (!item->isChecked()) continue;
    FUi->ButtonExport->setText(item->text());
    FUi->LabelQuality->setEnabled(!IsPdfKind(kind));
  }
  // The quality slider and its value label follow the label, so all three are enabled only for
  // JPEG kinds.
  FUi->TrackBarJpegQuality->setEnabled(FUi->LabelQuality->isEnabled());
  FUi->LabelJpegQuality->setEnabled(FUi->LabelQuality->isEnabled());
}

void TvGlucosePrintDlg::ExportCtrlUpdate() {
  const bool pdf = IsPdfKind(Getvm().GetExportKind());
  // Exactly one panel is visible at a time: the PDF options or the JPEG ones.
  FUi->PanelExportPDF->setVisible(pdf);
  FUi->PanelExportJPEG->setVisible(!pdf);
}

// Choosing a kind only stores it and updates the controls. ButtonExport does the export.
void TvGlucosePrintDlg::MenuItemSaveAsClick(int ATag) {
  Getvm().SetExportKind(ATag);
  ExportCtrlUpdate();
  PopupMenuSettingsAssign();
}

void TvGlucosePrintDlg::ZoomShow() {
  const qreal zoom = FUi->frxPreview->Zoom();
  // The language's decimal separator, as every other number the dialog and the page show.
  FUi->LabelPageZoom->setText(Format("x %f", {zoom}, CurrentLocaleFormat().Numbers()));
  // In slider mode the slider drives the zoom, so it is not moved back here.
  if (FUi->RadioButtonTrackBar->isChecked()) return;
  // Without the blocker, setValue would reach ZoomBy and switch to slider mode.
  const QSignalBlocker blocker(FUi->TrackBar);
  // Example: a zoom of 1.5 gives qRound(7.5) = 8.
  FUi->TrackBar->setValue(qRound(zoom * 10 / 2));
}

void TvGlucosePrintDlg::ZoomBy(int APosition) {
  FUi->RadioButtonTrackBar->setChecked(true);
  // Example: position 5 gives a zoom of 1.0. setChecked emits no clicked signal, so this does not
  // call itself again.
  FUi->frxPreview->SetZoom(APosition * 2 / 10.0);
}

void TvGlucosePrintDlg::ButtonPrintClick() {
  // The print button is re-enabled on return and when an exception escapes.
  const TDisabledWhile busy(*FUi->ButtonPrint);
  try {
    // The printer is kept afterwards, so settings chosen in Printer Properties apply to later
    // prints.
    if (!FPrinter) FPrinter = Printers().Printer(Getvm().GetPrinterLastUsed());
    FReport.Prepare();
    ReportPrint(FReport, *FPrinter, FUi->EditCopy->value(), QLatin1String(PdfTitle));
  } catch (const Exception& E) {
    ShowErrorMessage(E.Message());
    // A failed print leaves the preview and FRemark as they were.
    return;
  }
  InitReportPreview();
}

void TvGlucosePrintDlg::LabelPrinterPropertiesClick() {
  try {
    if (!FPrinter) FPrinter = Printers().Printer(Getvm().GetPrinterLastUsed());
  } catch (const Exception& E) {
    ShowErrorMessage(E.Message());
    return;
  }
  // The settings chosen here hold for the prints of this dialog; another printer chosen here
  // becomes the one last used.
  QPrintDialog dialog(FPrinter.get(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  Getvm().SetPrinterLastUsed(FPrinter->printerName());
  // Rebuilding the menu moves the check to the printer just chosen.
  MakePrinterItems();
}

void TvGlucosePrintDlg::LabelHeadFootSettingClick() {
  // The report is prepared again only when the header and footer settings dialog reports a change.
  if (!Getvm().HeadFootSettingDlgOpen()) return;
  FReport.Prepare();
  FUi->frxPreview->Refresh();
}

void TvGlucosePrintDlg::EditNote() {
  TReportObject* note = FReport.FindObject(QLatin1String(ReportNoteName));
  // FRemark persists between edits until InitReportPreview clears it. A cancelled edit leaves the
  // note unchanged.
  if (FRemark.isEmpty()) FRemark = note->Text;
  if (!TvGlucoseReportNoteDlg::Open(FRemark, this)) return;
  note->Text = FRemark;
  FReport.Prepare();
  FUi->frxPreview->Refresh();
}

QString TvGlucosePrintDlg::ProposedFileName(int AKind) {
  const QString name =
      IsPdfKind(AKind) ? QStringLiteral("Velto Kivra.pdf") : QStringLiteral("VeltoKivra.jpg");
  // Mail kinds take their name from the view model. Save kinds get a name not yet used in the
  // common documents folder.
  return IsMailKind(AKind)
             ? TvmGlucoseReportDlg::MailFileName(name)
             : UniqueFileName(GetSpecialFolder(TSpecialFolder::sfCommonDocuments), name);
}

void TvGlucosePrintDlg::ButtonExportClick() {
  const TDisabledWhile busy(*FUi->ButtonExport);
  const int kind = Getvm().GetExportKind();
  // Any kind other than the four PDF and JPEG ones does nothing.
  if (!IsPdfKind(kind) && !IsJpegKind(kind)) return;
  try {
    QString file = ProposedFileName(kind);
    if (!IsMailKind(kind)) {
      const bool pdf = IsPdfKind(kind);
      // Save kinds ask for the name with the proposed name, a filter and a default suffix. An
      // empty answer cancels without an error.
      file = SaveFileNameFunc()(this, {file,
                                       pdf ? QStringLiteral("PDF Docoument Format (*.pdf)")
                                           : QStringLiteral("JPEG Image Format(*.jpg *.jpeg)"),
                                       pdf ? QStringLiteral("pdf") : QStringLiteral("jpg")});
      if (file.isEmpty()) return;
    }
    ExportTo(kind, file);
    // Only a saved PDF is opened with its program afterwards.
    if (kind == ekSavePDF) ShellOpen(file);
  } catch (const Exception& E) {
    ShowErrorMessage(E.Message());
    return;
  }
  // Both the done message and the preview reset happen only after success.
  DoneDlgShow();
  InitReportPreview();
}

void TvGlucosePrintDlg::ExportTo(int AKind, const QString& AFileName) {
  // The report is prepared right before writing, so the file reflects the current note and
  // settings.
  FReport.Prepare();
  if (IsPdfKind(AKind))
    ReportPdfSave(FReport, {QLatin1String(PdfTitle), QLatin1String(PdfAuthor)}, AFileName);
  else
    ReportJpegSave(FReport, FUi->TrackBarJpegQuality->value(), AFileName);
  // Mail kinds send the file only after it has been written.
  if (IsMailKind(AKind)) Getvm().SendEmail(AFileName);
}

void TvGlucosePrintDlg::DoneDlgShow() {
  MessageBoxShow({QMessageBox::Information, QLatin1String(ProgramCaption),
                  Translator().Literal(QStringLiteral("Done"))});
}
