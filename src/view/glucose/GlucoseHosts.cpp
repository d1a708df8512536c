/*
 * Two host pages that place the chart and analyser forms, one on two panels of a single page, the
 * other on two tabs. Each places the forms when its FOnPlaceOn runs and when the view model
 * reports OnChange. Each clears that callback on destruction, since the callback captures the
 * view.
 */
#include "view/glucose/GlucoseHosts.h"

#include "ui_GlucoseSingleView.h"
#include "ui_GlucoseTabView.h"
#include "view/glucose/GlucoseAnalyser.h"
#include "view/glucose/GlucoseChart.h"

TvGlucoseSingleView::TvGlucoseSingleView(QWidget* AParent)
    : Tv(AParent), FUi(std::make_unique<Ui::TvGlucoseSingleView>()) {
  FUi->setupUi(this);
  Init();
  FOnPlaceOn = [this] { PlaceOnForms(); };
  Getvm().OnChange = [this] { PlaceOnForms(); };
}

TvGlucoseSingleView::~TvGlucoseSingleView() {
  Getvm().OnChange = nullptr;
}

void TvGlucoseSingleView::PlaceOnForms() {
  PlaceOn(GetFormsFromClass<TvGlucoseChart>(), *FUi->PanelChart);
  PlaceOn(GetFormsFromClass<TvGlucoseAnalyser>(), *FUi->PanelAnalysis);
}

TvGlucoseTabView::TvGlucoseTabView(QWidget* AParent)
    : Tv(AParent), FUi(std::make_unique<Ui::TvGlucoseTabView>()) {
  FUi->setupUi(this);
  Translator().OnTranslate = [this] { Translate(); };
  Init();
  FOnPlaceOn = [this] { PlaceOnForms(); };
  Getvm().OnChange = [this] { PlaceOnForms(); };
}

TvGlucoseTabView::~TvGlucoseTabView() {
  Getvm().OnChange = nullptr;
}

// Tab captions are no widget texts: they are keyed as literals.
void TvGlucoseTabView::Translate() {
  // indexOf finds each tab by its page widget, so each caption reaches the right tab whatever the
  // tab order.
  QTabWidget& tabs = *FUi->PageControlTabView;
  tabs.setTabText(tabs.indexOf(FUi->TabSheetChart), Translator().Literal(QStringLiteral("Graph")));
  tabs.setTabText(tabs.indexOf(FUi->TabSheetAnalysisMatrix),
                  Translator().Literal(QStringLiteral("Analysis Matrix")));
}

void TvGlucoseTabView::PlaceOnForms() {
  PlaceOn(GetFormsFromClass<TvGlucoseChart>(), *FUi->TabSheetChart);
  PlaceOn(GetFormsFromClass<TvGlucoseAnalyser>(), *FUi->TabSheetAnalysisMatrix);
}
