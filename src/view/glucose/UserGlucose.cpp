#include "view/glucose/UserGlucose.h"

#include <QEvent>
#include <QMouseEvent>

#include "ui_UserGlucose.h"
#include "view/framework/MessageBox.h"
#include "view/glucose/GlucoseHosts.h"
#include "view/glucose/GlucoseLogbook.h"

TvUserGlucose::TvUserGlucose(QWidget* AParent)
    : Tv(AParent), FUi(std::make_unique<Ui::TvUserGlucose>()) {
  FUi->setupUi(this);
  FUi->Panel1->setSizes({373, 800});
  // The logbook keeps its width when the page is resized; the chart side takes the change.
  FUi->Panel1->setStretchFactor(0, 0);
  FUi->Panel1->setStretchFactor(1, 1);
  Init();

  TvmUserGlucose& vm = Getvm();
  vm.OnUserAssigned = [this] { UserChange(); };
  vm.OnChartLayoutChanged = [this](TChartLayout ALayout) { GlucoseViewLoad(ALayout); };
  connect(FUi->ButtonCreateNewUser, &QPushButton::clicked, this,
          [this] { Getvm().CreateNewUser(); });
  connect(FUi->ButtonAddExistsUser, &QPushButton::clicked, this,
          [this] { Getvm().AddToExistsUser(); });
  connect(FUi->ButtonPrevious, &QToolButton::clicked, this, [this] { Getvm().LoadUserListForm(); });
  connect(FUi->ButtonExportReport, &QToolButton::clicked, this,
          [this] { Getvm().LoadReportDlgForm(); });
  for (QToolButton* button : {FUi->ButtonExportExcel, FUi->ButtonExportCSV})
    connect(button, &QToolButton::clicked, this,
            [this, button] { Getvm().LoadExportDlgForm(button->property("tag").toInt()); });
  connect(FUi->ButtonDeleteData, &QToolButton::clicked, this, [this] { ButtonDeleteDataClick(); });
  FUi->LabelUserName->installEventFilter(this);

  PlaceOn(GetFormsFromClass<TvGlucoseLogbook>(), *FUi->PanelLogBook);
  GlucoseViewLoad(vm.GetLayout());
}

TvUserGlucose::~TvUserGlucose() {
  TvmUserGlucose& vm = Getvm();
  vm.OnUserAssigned = nullptr;
  vm.OnChartLayoutChanged = nullptr;
}

void TvUserGlucose::GlucoseViewLoad(TChartLayout ALayout) {
  switch (ALayout) {
    case TChartLayout::clSingle:
      PlaceOn(GetFormsFromClass<TvGlucoseSingleView>(), *FUi->PanelView);
      break;
    case TChartLayout::clTab:
      PlaceOn(GetFormsFromClass<TvGlucoseTabView>(), *FUi->PanelView);
      break;
  }
}

void TvUserGlucose::UserChange() {
  const TvmUserGlucose& vm = Getvm();
  const bool assigned = vm.UserAssgiend();
  // The texts first: showing the labels lays their panel out at once, and texts set after that
  // leave them as narrow as empty labels until something else lays the page out again.
  if (assigned) {
    FUi->LabelUserName->setText(vm.FullName());
    FUi->LabelUserInfos->setText(vm.UserInfoStr());
  }
  FUi->PanelUserLabels->setVisible(assigned);
  FUi->ButtonGroupNewDevice->setVisible(!assigned);
  FUi->ToolBarUserList->setVisible(assigned);
  FUi->ToolBarDeleteData->setVisible(!assigned);
  // The bar is as high as the buttons it now shows: the page's layout must hear of it too, not
  // only the bar's own.
  FUi->PanelControl->updateGeometry();
}

void TvUserGlucose::ButtonDeleteDataClick() {
  const QString text =
      Translator().Literal(QStringLiteral("There are unsaved changes on this logbook. Continue?"));
  if (AskYesNo(text, QMessageBox::No)) Getvm().LoadUserListForm();
}

bool TvUserGlucose::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FUi->LabelUserName && AEvent->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton) {
    Getvm().EditUser();
    return true;
  }
  return QWidget::eventFilter(AWatched, AEvent);
}
