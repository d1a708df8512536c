#pragma once

#include <memory>

#include "view/framework/VForm.h"
#include "viewmodel/VmUserGlucose.h"

namespace Ui {
class TvUserGlucose;
}

// The user's glucose page: the logbook beside the chart and analysis (single or tab layout), the
// user's name and facts, or for a meter's readings without a user the offer to join a new or an
// existing user; report and export for either.
class TvUserGlucose : public Tv<TvmUserGlucose> {
  Q_OBJECT

 public:
  explicit TvUserGlucose(QWidget* AParent = nullptr);
  ~TvUserGlucose() override;

  Ui::TvUserGlucose& Form() const { return *FUi; }
  // Docks the host of the layout into the view panel.
  void GlucoseViewLoad(TChartLayout ALayout);

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void UserChange();
  void ButtonDeleteDataClick();

  std::unique_ptr<Ui::TvUserGlucose> FUi;
};
