#pragma once

#include <functional>

#include "model/Preference.h"
#include "viewmodel/VmCommon.h"

// The view model of one host of chart and analysis. After a layout change the host of the new
// layout places the two again (FOnChange); the other host does nothing.
class TvmGlucoseHost : public Tvm {
 public:
  std::function<void()> OnChange;

 protected:
  explicit TvmGlucoseHost(TChartLayout ALayout);
};

// Chart above analysis on one page.
class TvmGlucoseSingleView final : public TvmGlucoseHost {
 public:
  TvmGlucoseSingleView() : TvmGlucoseHost(TChartLayout::clSingle) {}
};

// Chart and analysis on two tabs.
class TvmGlucoseTabView final : public TvmGlucoseHost {
 public:
  TvmGlucoseTabView() : TvmGlucoseHost(TChartLayout::clTab) {}
};
