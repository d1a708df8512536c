/*
 * A bench harness that holds the glucose and user pages on screen. Each view model is registered
 * in the program's order, and its removal is recorded in `FRemove`. The forms are then created and
 * the user page shown, with an event filter on the scroll-area viewports of logbook, chart and
 * analysis. `Drawn` reports whether all three painted since the last call. The destructor deletes
 * the forms newest first, then removes the view models in reverse.
 */
#include "GlucosePagesBenchSupport.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <memory>
#include <utility>

#include "foundation/Services.h"
#include "view/glucose/GlucoseAnalyser.h"
#include "view/glucose/GlucoseChart.h"
#include "view/glucose/GlucoseHosts.h"
#include "view/glucose/GlucoseLogbook.h"
#include "view/glucose/UserGlucose.h"
#include "viewmodel/VmGlucose.h"
#include "viewmodel/VmUserGlucose.h"
#include "viewmodel/VmUserInfo.h"

TGlucosePages::TGlucosePages() {
  Add<TvmGlucose>();
  Add<TvmGlucoseLogbook>();
  Add<TvmGlucoseChart>();
  Add<TvmGlucoseAnalyser>();
  Add<TvmUser>();
  Add<TvmUserInfo>();
  Add<TvmUserGlucose>();
  Add<TvmGlucoseSingleView>();
  Add<TvmGlucoseTabView>();
  // The order fixes the indices: `Viewports` reads entries 2, 3 and 4 as logbook, chart and
  // analysis.
  FForms = {new TvGlucoseTabView(), new TvGlucoseSingleView(), new TvGlucoseLogbook(),
            new TvGlucoseChart(), new TvGlucoseAnalyser()};
  auto* page = new TvUserGlucose();
  FForms.emplace_back(page);
  page->resize(1180, 760);
  page->show();
  // The window system's expose arrives as an event of its own: without it nothing is painted.
  QCoreApplication::processEvents();
  for (QWidget* viewport : Viewports()) viewport->installEventFilter(&FPaints);
}

TGlucosePages::~TGlucosePages() {
  while (!FForms.empty()) {
    // A docked form already deleted by its owner leaves a null `QPointer`, and deleting null does
    // nothing.
    delete FForms.back().data();
    FForms.pop_back();
  }
  // The view models go only after every form is gone, newest first.
  while (!FRemove.empty()) {
    FRemove.back()();
    FRemove.pop_back();
  }
}

void TGlucosePages::Redraw() {
  // Delivers the events already posted (layouts, then updates), without waiting for new ones.
  QCoreApplication::sendPostedEvents();
}

std::vector<QWidget*> TGlucosePages::Viewports() const {
  std::vector<QWidget*> viewports;
  for (QWidget* view : {FForms[2].data(), FForms[3].data(), FForms[4].data()})
    for (QAbstractScrollArea* area : view->findChildren<QAbstractScrollArea*>())
      viewports.push_back(area->viewport());
  return viewports;
}

template <typename T>
void TGlucosePages::Add() {
  GenericClassList().Add(std::make_unique<T>());
  // `T` is fixed when the template is instantiated, so the lambda needs no capture.
  FRemove.emplace_back([] { GenericClassList().Remove<T>(); });
}

// Walks up from each viewport that painted to collect the logbook, chart or analysis that owns it.
// The set counts a view once even if two of its viewports painted. `std::exchange` empties the
// record for the next call.
int TGlucosePages::TPaints::TakeDrawn() {
  QSet<const QObject*> owners;
  for (const QObject* viewport : std::exchange(FDrawn, {}))
    for (const QObject* o = viewport; o; o = o->parent())
      if (o->inherits("TvGlucoseLogbook") || o->inherits("TvGlucoseChart") ||
          o->inherits("TvGlucoseAnalyser"))
        owners.insert(o);
  return static_cast<int>(owners.size());
}

bool TGlucosePages::TPaints::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // Returning false lets the paint event still reach the viewport.
  if (AEvent->type() == QEvent::Paint) FDrawn.insert(AWatched);
  return false;
}
