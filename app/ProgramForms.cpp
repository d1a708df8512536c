#include "ProgramForms.h"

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
    Add<TvUserInfo>();
    Add<TvUserListForm>();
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
