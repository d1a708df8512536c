// The glucose pages, for a stored user and for a meter's readings that no user holds yet: the
// user's glucose page in the single and the tab layout, logbook, chart, analysis, the date
// navigator, and the period dialog.

#include <QCoreApplication>
#include <memory>

#include "Shots.h"
#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "foundation/TextDate.h"
#include "model/DB.h"
#include "model/MeasurementList.h"
#include "view/glucose/DateNavigator.h"
#include "view/glucose/DateSornPeriodDlg.h"
#include "view/glucose/GlucoseAnalyser.h"
#include "view/glucose/GlucoseChart.h"
#include "view/glucose/GlucoseHosts.h"
#include "view/glucose/GlucoseLogbook.h"
#include "view/glucose/UserGlucose.h"
#include "viewmodel/GlucoseDownloadAdater.h"
#include "viewmodel/VmMain.h"

namespace {

// A meter's download: the readings of the demo's second user, as a meter would hand them over.
class TShotReadings : public TMeasurementList {
 public:
  explicit TShotReadings(const IGlucoseAdater& ASource) {
    TDatas datas;
    for (int i = 0; i < ASource.GetCount(); ++i) {
      TStringList record;
      record.SetString(QStringLiteral("Date"), ASource.GetDate(i));
      record.SetInteger(QStringLiteral("Value"), ASource.GetValue(i));
      record.SetInteger(QStringLiteral("Event"), ASource.GetEvent(i));
      datas.push_back(std::move(record));
    }
    Assign(std::move(datas));
  }

 protected:
  void Convert(const TBytesList&, int, TDatas&) override {}
};

// The first stored user with readings, and the readings of the second as a meter's download.
struct TShotUsers {
  int Stored = 0;
  int Download = 0;
};

TShotUsers DemoUsers() {
  TShotUsers users;
  for (const auto& user : DB().LoadList<TUser>(false)) {
    if (user->Devices().empty()) continue;
    if (users.Stored == 0)
      users.Stored = user->ID();
    else if (users.Download == 0)
      users.Download = user->ID();
  }
  return users;
}

// A window of the page's design size that the glucose page is docked into for its shots; it
// lives until the end of the run.
QWidget* PageHost = nullptr;

const TShotRegistrar host(20, [] {
  auto window = std::make_shared<QWidget>();
  window->resize(1180, 760);
  PageHost = window.get();
  return std::shared_ptr<void>(window, window.get());
});

enum class TData { Stored, Meter };

// The page with its docked forms shown over the data, in the layout.
TvUserGlucose& PageShown(TData AData, TChartLayout ALayout) {
  const TShotUsers users = DemoUsers();
  ServiceClassList().Get<TPreferenceChart>().SetLayout(ALayout);
  if (AData == TData::Stored) {
    GenericClassList().Get<TvmMain>().GlucoseFromUser(users.Stored);
  } else {
    const TGlucoseDbAdater source(users.Download);
    TStringList info;
    info.SetInteger(QStringLiteral("Model"), 0x30);
    info.SetString(QStringLiteral("ID"), QStringLiteral("0B0C0F"));
    info.SetString(QStringLiteral("IDCode"), QString(32, QLatin1Char('7')));
    Router().Notify(QLatin1String(RouterKey::enGlucoseFromDevice),
                    IGlucoseAdaterPtr(std::make_shared<TGlucoseDownloadAdater>(
                        info, std::make_shared<TShotReadings>(source))));
    Router().Notify(QLatin1String(RouterKey::enGlucoseTimeLineDraw));
  }
  auto& page = TvForm::GetFormsFromClass<TvUserGlucose>();
  // The shot before may have hidden a docked form: docking shows each again.
  TvForm::PlaceOn(page, *PageHost);
  TvForm::PlaceOn(TvForm::GetFormsFromClass<TvGlucoseLogbook>(),
                  *page.findChild<QWidget*>(QStringLiteral("PanelLogBook")));
  page.GlucoseViewLoad(ALayout);
  TvForm::GetFormsFromClass<TvGlucoseChart>().findChild<TfrDateNavigator*>()->show();
  PageHost->show();
  QCoreApplication::sendPostedEvents();
  return page;
}

template <typename F>
TShotMake FormShot(TData AData, TChartLayout ALayout = TChartLayout::clSingle) {
  return [AData, ALayout](TShotContext&) -> QWidget* {
    PageShown(AData, ALayout);
    return &TvForm::GetFormsFromClass<F>();
  };
}

const TShotRegistrar pageUser("TvUserGlucose-User", FormShot<TvUserGlucose>(TData::Stored));
const TShotRegistrar pageUserTab("TvUserGlucose-UserTab",
                                 FormShot<TvUserGlucose>(TData::Stored, TChartLayout::clTab));
const TShotRegistrar pageMeter("TvUserGlucose-Meter", FormShot<TvUserGlucose>(TData::Meter));
const TShotRegistrar pageMeterTab("TvUserGlucose-MeterTab",
                                  FormShot<TvUserGlucose>(TData::Meter, TChartLayout::clTab));
const TShotRegistrar singleUser("TvGlucoseSingleView-User",
                                FormShot<TvGlucoseSingleView>(TData::Stored));
const TShotRegistrar singleMeter("TvGlucoseSingleView-Meter",
                                 FormShot<TvGlucoseSingleView>(TData::Meter));
const TShotRegistrar tabUser("TvGlucoseTabView-User",
                             FormShot<TvGlucoseTabView>(TData::Stored, TChartLayout::clTab));
const TShotRegistrar tabMeter("TvGlucoseTabView-Meter",
                              FormShot<TvGlucoseTabView>(TData::Meter, TChartLayout::clTab));
const TShotRegistrar logbookUser("TvGlucoseLogbook-User",
                                 FormShot<TvGlucoseLogbook>(TData::Stored));
const TShotRegistrar logbookMeter("TvGlucoseLogbook-Meter",
                                  FormShot<TvGlucoseLogbook>(TData::Meter));
const TShotRegistrar chartUser("TvGlucoseChart-User", FormShot<TvGlucoseChart>(TData::Stored));
const TShotRegistrar chartMeter("TvGlucoseChart-Meter", FormShot<TvGlucoseChart>(TData::Meter));
const TShotRegistrar analyserUser("TvGlucoseAnalyser-User",
                                  FormShot<TvGlucoseAnalyser>(TData::Stored));
const TShotRegistrar analyserMeter("TvGlucoseAnalyser-Meter",
                                   FormShot<TvGlucoseAnalyser>(TData::Meter));

const TShotRegistrar navigator("TfrDateNavigator", [](TShotContext&) -> QWidget* {
  PageShown(TData::Stored, TChartLayout::clSingle);
  return TvForm::GetFormsFromClass<TvGlucoseChart>().findChild<TfrDateNavigator*>();
});

const TShotRegistrar period("TfmDateSornPeriodDlg", [](TShotContext& AContext) -> QWidget* {
  return AContext.Own(std::make_unique<TfmDateSornPeriodDlg>(14));
});
const TShotRegistrar periodCustom("TfmDateSornPeriodDlg-Custom",
                                  [](TShotContext& AContext) -> QWidget* {
                                    return AContext.Own(std::make_unique<TfmDateSornPeriodDlg>(60));
                                  });

}  // namespace
