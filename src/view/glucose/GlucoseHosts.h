#pragma once

#include <memory>

#include "view/framework/VForm.h"
#include "viewmodel/VmGlucoseHosts.h"

namespace Ui {
class TvGlucoseSingleView;
class TvGlucoseTabView;
}  // namespace Ui

// Chart above analysis on one page. Docked itself, it docks the program's one chart and one
// analysis form (whichever the view dictionary holds) into its panels: both hosts share them.
class TvGlucoseSingleView : public Tv<TvmGlucoseSingleView> {
  Q_OBJECT

 public:
  explicit TvGlucoseSingleView(QWidget* AParent = nullptr);
  ~TvGlucoseSingleView() override;

  Ui::TvGlucoseSingleView& Form() const { return *FUi; }
  void PlaceOnForms();

 private:
  std::unique_ptr<Ui::TvGlucoseSingleView> FUi;
};

// Chart and analysis on the tabs "Graph" and "Analysis Matrix".
class TvGlucoseTabView : public Tv<TvmGlucoseTabView> {
  Q_OBJECT

 public:
  explicit TvGlucoseTabView(QWidget* AParent = nullptr);
  ~TvGlucoseTabView() override;

  Ui::TvGlucoseTabView& Form() const { return *FUi; }
  void PlaceOnForms();

 private:
  void Translate();

  std::unique_ptr<Ui::TvGlucoseTabView> FUi;
};
