#include "ProgramForms.h"

#include "view/main/Main.h"

template <typename F>
F* TProgramForms::Add() {
  auto* form = new F;
  FForms.emplace_back(form);
  return form;
}

TProgramForms::TProgramForms() {
  try {
    FMain = Add<TvMain>();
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
