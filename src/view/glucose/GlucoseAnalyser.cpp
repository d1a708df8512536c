/*
 * Shows the glucose analysis as a table. TAnalyserItemModel reads each cell's text from the view
 * model when the grid draws it, and TvGlucoseAnalyser builds the grid, header and period combo box
 * around it. The view model drives the page through callbacks set in the constructor: a new set
 * refreshes the counts, the period list and the rows; a user or target change rebuilds the period
 * list and the rows; an export switches the period type and later restores it.
 */
#include "view/glucose/GlucoseAnalyser.h"

#include <QSignalBlocker>

#include "foundation/Format.h"
#include "foundation/Object.h"
#include "model/Params.h"
#include "ui_GlucoseAnalyser.h"
#include "view/framework/ColumnResize.h"
#include "view/glucose/AnalyserGrid.h"
#include "view/glucose/GridItemDelegate.h"
#include "view/glucose/TwoRowHeader.h"

namespace {

// Column indices. Count is the last column (index 8), the one captioned Sum, and it also ends the
// header group that starts at Hypo.
enum TCol { Kind, Avg, Min, Max, SD, Hypo, Other, Hyper, Count };

// One fixed width per column index, 0 to 8; the last section then stretches over whatever room is
// left.
const int ColumnWidths[] = {130, 85, 75, 75, 50, 70, 70, 70, 70};

}  // namespace

void TAnalyserItemModel::Load() {
  beginResetModel();
  // A reset, not row inserts: the row count is read anew from the view model and every attached
  // view drops its cached cells.
  FRows = TvmGlucoseAnalyser::GetRowCnt();
  endResetModel();
}

void TAnalyserItemModel::SetCaptions(QStringList ACaptions) {
  FCaptions = std::move(ACaptions);
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int TAnalyserItemModel::rowCount(const QModelIndex& AParent) const {
  // A flat table: only the invisible root has rows, so no item has children.
  return AParent.isValid() ? 0 : FRows;
}

int TAnalyserItemModel::columnCount(const QModelIndex& AParent) const {
  return AParent.isValid() ? 0 : TvmGlucoseAnalyser::GetAnalyserColCnt();
}

QVariant TAnalyserItemModel::data(const QModelIndex& AIndex, int ARole) const {
  if (!AIndex.isValid()) return {};
  const int row = AIndex.row();
  const int col = AIndex.column();
  switch (ARole) {
    case Qt::DisplayRole:
      // Rows past the analyser rows are day rows indexed from zero: with k analyser rows, row k+2
      // reads day row 2.
      return row < TvmGlucoseAnalyser::GetAnalyserRowCnt()
                 ? FVm.GetCells(row, col)
                 : FVm.GetCellDayStrs(row - TvmGlucoseAnalyser::GetAnalyserRowCnt(), col);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(col == Kind ? Qt::AlignLeft | Qt::AlignVCenter
                                             : Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ForegroundRole:
      // Blue and red, as in the logbook and the chart.
      if (col == Hypo) return QColor(0x1A, 0x6C, 0xD2);
      if (col == Hyper) return QColor(0xFA, 0x55, 0x35);
      if (col == Other) return QColor(Qt::black);
      return {};
    case Qt::FontRole:
      if (col == Kind) {
        QFont font;
        font.setBold(true);
        // The kind column is bold and one point larger than the default font.
        font.setPointSizeF(font.pointSizeF() + 1);
        return font;
      }
      return {};
    default:
      return {};
  }
}

QVariant TAnalyserItemModel::headerData(int ASection, Qt::Orientation AOrientation,
                                        int ARole) const {
  if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole) return {};
  // value() gives an empty string for a section past the captions, as before Translate first sets
  // them.
  return FCaptions.value(ASection);
}

TvGlucoseAnalyser::TvGlucoseAnalyser(QWidget* AParent)
    : Tv(AParent),
      FUi(std::make_unique<Ui::TvGlucoseAnalyser>()),
      FModel(Getvm()),
      FHeader(new TTwoRowHeader()) {
  FUi->setupUi(this);
  FUi->Grid->setHorizontalHeader(FHeader);
  FUi->Grid->setModel(&FModel);
  // The grid's fixed view gets the same delegate and resize following, so both parts draw and size
  // alike.
  for (QTableView* view : {static_cast<QTableView*>(FUi->Grid), &FUi->Grid->FixedView()}) {
    view->setItemDelegate(new TGridItemDelegate(0, view));
    ColumnResizesFollowAtOnce(*view, *view->horizontalHeader());
  }
  FUi->Grid->verticalHeader()->hide();
  FUi->Grid->verticalHeader()->setDefaultSectionSize(25);
  FUi->Grid->SetFixedRows(TvmGlucoseAnalyser::GetAnalyserRowCnt());
  FHeader->setSectionsMovable(false);
  FHeader->setSectionResizeMode(QHeaderView::Fixed);
  for (int col = 0; col < FModel.columnCount(); ++col)
    FUi->Grid->setColumnWidth(col, ColumnWidths[col]);
  FHeader->setStretchLastSection(true);
  // Stays hidden until the first Load shows it.
  FUi->Grid->hide();
  Translator().OnTranslate = [this] { Translate(); };
  Init();

  TvmGlucoseAnalyser& vm = Getvm();
  vm.OnValueAssigned = [this] {
    const TvmGlucoseAnalyser& analyser = Getvm();
    DataCntAssign(analyser.LogAnalysis().TotalCnt(), analyser.GetCSCnt());
    PeriodAssign();
    Load();
  };
  vm.OnUserUpdated = [this] {
    PeriodAssign();
    // A failing Load is logged with the exception's class name and message instead of being passed
    // back to the view model.
    try {
      Load();
    } catch (const std::exception& E) {
      DebugLog(QStringLiteral("%s: %s"), {ClassNameOf(typeid(E)), QString::fromUtf8(E.what())});
    }
  };
  // A target range change refreshes the page the same way a user change does.
  vm.OnPereferencesTargetGlucoseChagned = vm.OnUserUpdated;
  vm.OnExportBegin = [this] {
    // The user's period type is saved before export forces type 1, and OnExportEnd puts it back,
    // so the two must come in that order.
    FPeriodTypeBak = FUi->ComboBoxPeriodType->currentIndex();
    FUi->ComboBoxPeriodType->setCurrentIndex(1);
    ComboBoxPeriodTypeChange(1);
  };
  vm.OnExportEnd = [this] {
    FUi->ComboBoxPeriodType->setCurrentIndex(FPeriodTypeBak);
    ComboBoxPeriodTypeChange(FPeriodTypeBak);
  };
  connect(FUi->ComboBoxPeriodType, &QComboBox::activated, this,
          [this](int AIndex) { ComboBoxPeriodTypeChange(AIndex); });
}

// Each callback captures this, so all five are cleared before the view goes away.
TvGlucoseAnalyser::~TvGlucoseAnalyser() {
  TvmGlucoseAnalyser& vm = Getvm();
  vm.OnValueAssigned = nullptr;
  vm.OnUserUpdated = nullptr;
  vm.OnPereferencesTargetGlucoseChagned = nullptr;
  vm.OnExportBegin = nullptr;
  vm.OnExportEnd = nullptr;
}

void TvGlucoseAnalyser::Translate() {
  const TFormTranslator& translator = Translator();
  // A blank caption heads the kind column, then one caption for each remaining column in index
  // order.
  QStringList captions{QStringLiteral(" ")};
  for (const char* caption : {"Avg", "Min", "Max", "SD", "Hypo", "Target", "Hyper", "Sum"})
    captions << translator.Literal(QLatin1String(caption));
  FModel.SetCaptions(captions);
  FHeader->SetGroup(Hypo, Count, translator.Literal(QStringLiteral("Count of measurement")));
  PeriodAssign();
}

void TvGlucoseAnalyser::ComboBoxPeriodTypeChange(int AIndex) {
  if (AIndex >= 0) Getvm().SetPeriodType(AIndex);
}

void TvGlucoseAnalyser::DataCntAssign(int ATotal, int ACSCnt) {
  // The total adds both counts: 40 and 2 show as 42.
  FUi->LabelTotalCnt->setText(Format(QStringLiteral("%d"), {ATotal + ACSCnt}));
  FUi->LabelAvailableCnt->setText(QString::number(ATotal));
  FUi->LabelCSCnt->setText(QString::number(ACSCnt));
  // The two separate counts are shown only when ACSCnt is above zero.
  const bool cs = ACSCnt > 0;
  for (QWidget* w :
       {static_cast<QWidget*>(FUi->ImageAvailableCnt),
        static_cast<QWidget*>(FUi->LabelAvailableCnt), static_cast<QWidget*>(FUi->ImageCSCnt),
        static_cast<QWidget*>(FUi->LabelCSCnt)})
    w->setVisible(cs);
}

void TvGlucoseAnalyser::PeriodAssign() {
  const TvmGlucoseAnalyser& vm = Getvm();
  QComboBox& combo = *FUi->ComboBoxPeriodType;
  // currentIndex is -1 while the combo is empty, as on the first call, so the first period type is
  // taken then.
  const int selected = std::max(combo.currentIndex(), 0);
  {
    // Blocks the combo's signals while the list is cleared, refilled and reselected.
    const QSignalBlocker blocker(combo);
    combo.clear();
    for (int i = 0; i < TvmGlucoseAnalyser::GetPeriodTypeCnt(); ++i)
      combo.addItem(
          Format(QStringLiteral("%s: %s"), {vm.GetPeriodOfTypeStr(i), vm.GetPeriodOfType(i)}));
    combo.setCurrentIndex(selected);
  }
  // The view model gets the selection here, since the rebuild itself sends no signal to it.
  Getvm().SetPeriodType(selected);
}

void TvGlucoseAnalyser::Load() {
  FModel.Load();
  FUi->Grid->show();
  FUi->LabelEmpty->hide();
  // The grid is shown even for an empty set; only the period controls depend on whether there are
  // readings.
  const bool readings = Getvm().GetCount() > 0;
  FUi->LabelAnalysisWay->setEnabled(readings);
  FUi->ComboBoxPeriodType->setEnabled(readings);
}
