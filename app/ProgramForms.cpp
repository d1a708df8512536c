#include "ProgramForms.h"

#include "view/glucose/GlucoseAnalyser.h"
#include "view/glucose/GlucoseChart.h"
#include "view/glucose/GlucoseHosts.h"
#include "view/glucose/GlucoseLogbook.h"
#include "view/glucose/UserGlucose.h"
#include "view/main/Main.h"
#include "view/report/GlucoseReportDlgChart.h"
#include "view/user/UserInfo.h"
#include "view/user/UserListForm.h"

template <typename F>
F* TProgramForms::Add() {
  auto* form = new F;
  FForms.emplace_back(form);
  return form;
}

TProgramForms::TProgramForms() {
  try {
    FMain = Add<TvMain>();
    // The pages, each before the page that docks it.
    Add<TvGlucoseTabView>();
    Add<TvGlucoseSingleView>();
    Add<TvGlucoseLogbook>();
    Add<TvGlucoseChart>();
    Add<TvGlucoseAnalyser>();
    Add<TvUserInfo>();
    Add<TvUserListForm>();
    // It docks the logbook and the host of the layout, which dock chart and analysis.
    Add<TvUserGlucose>();
    Add<TvGlucoseReportDlgChart>();
  } catch (...) {
    FreeCreated();
    throw;
  }
}

TProgramForms::~TProgramForms() {
  FreeCreated();
}

void TProgramForms::FreeCreated() {
  while (!FForms.empty()) {
    delete FForms.back().data();
    FForms.pop_back();
  }
}
