// The main window as the program shows it: with the user list, with a user's readings opened from
// it, with its serial panel; and the login prompt.

#include <QCoreApplication>

#include "ProgramForms.h"
#include "Shots.h"
#include "foundation/Services.h"
#include "model/Preference.h"
#include "view/glucose/DateNavigator.h"
#include "view/glucose/GlucoseChart.h"
#include "view/glucose/UserGlucose.h"
#include "view/main/Main.h"
#include "viewmodel/VmUserGlucose.h"
#include "viewmodel/VmUserListForm.h"

namespace {

TProgramForms* Forms = nullptr;

// The window at its design size after its first showing (login, device search, user list): the
// offscreen screen is narrower than the window, so the width rule would shrink it.
TvMain& MainShown(bool ASerialPanel) {
  TvMain& main = Forms->Main();
  main.show();
  QCoreApplication::sendPostedEvents();
  main.resize(1106, 723);
  main.findChild<QWidget*>(QStringLiteral("PanelCP210x"))->setVisible(ASerialPanel);
  // A shot before may have opened a user's readings.
  main.PlaceUserList();
  return main;
}

const TShotRegistrar forms(10, [] {
  auto created = std::make_shared<TProgramForms>();
  Forms = created.get();
  return std::shared_ptr<void>(created, created.get());
});

const TShotRegistrar main("TvMain", [](TShotContext&) -> QWidget* { return &MainShown(false); });

const TShotRegistrar serial("TvMain-CP210x",
                            [](TShotContext&) -> QWidget* { return &MainShown(true); });

// The logbook icon of the first user with readings, as a click on it does.
// In the program's first layout, with a cable attached: the least room the pages get.
const TShotRegistrar userGlucose("TvMain-UserGlucose", [](TShotContext&) -> QWidget* {
  TvMain& main = MainShown(true);
  ServiceClassList().Get<TPreferenceChart>().SetLayout(TChartLayout::clSingle);
  auto& users = GenericClassList().Get<TvmUserListForm>();
  for (int i = 0; i < users.Count(); ++i)
    if (users.GlucoseCnt(i) > 0) {
      users.OpenUserLogbook(i);
      break;
    }
  // The shots of the single glucose forms hid them after drawing them: docked again, they show.
  auto& page = TvForm::GetFormsFromClass<TvUserGlucose>();
  page.GlucoseViewLoad(GenericClassList().Get<TvmUserGlucose>().GetLayout());
  TvForm::GetFormsFromClass<TvGlucoseChart>().findChild<TfrDateNavigator*>()->show();
  QCoreApplication::sendPostedEvents();
  return &main;
});

const TShotRegistrar login("TvMain-Login", [](TShotContext& AContext) -> QWidget* {
  return AContext.Own(Forms->Main().CreatePasswordDlg());
});

}  // namespace
