#pragma once

#include <memory>

#include "view/framework/VForm.h"
#include "view/glucose/LogbookItemModel.h"
#include "viewmodel/VmGlucoseLogbook.h"

namespace Ui {
class TvGlucoseLogbook;
}

class TLogbookHeader;
class QMenu;

// The list of the set's readings, grouped by day with the newest day first: value cells beyond
// the target range coloured, event icons, two value and three event filters. A click marks the
// reading in the chart; a reading picked in the chart is selected here.
class TvGlucoseLogbook : public Tv<TvmGlucoseLogbook> {
  Q_OBJECT

 public:
  explicit TvGlucoseLogbook(QWidget* AParent = nullptr);
  ~TvGlucoseLogbook() override;

  Ui::TvGlucoseLogbook& Form() const { return *FUi; }
  TLogbookItemModel& Model() { return FModel; }
  // Groups by a column (what a header dropped on the group panel does); -1 ungroups.
  void GroupBy(int AColumn);
  // The filters' names as the filter menus show them, in TFilter order.
  QStringList FilterNames() const;
  // Selects the row of reading AIdx; false when no row shows it.
  bool OnFindIdx(int AIdx);
  // The reading of the current row, -1 when none; tells the chart.
  void GridClick();

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void Translate();
  void Load(bool AReload);
  void GridStyleFilterAssign();
  void GroupPanelUpdate();
  void FilterMenuOpen(int AColumn, QPoint AGlobal);

  std::unique_ptr<Ui::TvGlucoseLogbook> FUi;
  TLogbookItemModel FModel;
  TLogbookHeader* FHeader;
  QStringList FCaptions;
};
