#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class TvMain;

// The forms the application owns: the main window, then the page views, created after the
// localisation service (their translators need it) in the order the pages rely on, and destroyed
// newest first while every view model still exists.
class TProgramForms {
 public:
  TProgramForms();
  ~TProgramForms();
  TProgramForms(const TProgramForms&) = delete;
  TProgramForms& operator=(const TProgramForms&) = delete;

  TvMain& Main() const { return *FMain; }

 private:
  template <typename F>
  F* Add();
  void FreeCreated();

  // A docked page is a child of the form it is docked into, which frees it: a pointer that the
  // page's owner cleared is skipped.
  std::vector<QPointer<QWidget>> FForms;
  TvMain* FMain = nullptr;
};
