/*
 * Runs OnChange after a chart layout change, only in the host whose layout the chart preference
 * now names.
 */
#include "viewmodel/VmGlucoseHosts.h"

#include "foundation/RouterKeys.h"
#include "foundation/Services.h"

TvmGlucoseHost::TvmGlucoseHost(TChartLayout ALayout) {
  Subscribe({RouterKey::enChartLayoutChanged}, [this, ALayout] {
    if (ServiceClassList().Get<TPreferenceChart>().GetLayout() != ALayout) return;
    if (const auto callback = OnChange) callback();
  });
}
