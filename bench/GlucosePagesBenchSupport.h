#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <vector>

// The glucose and user view models in the program's order, and the glucose forms with the user's
// page docked and shown, offscreen, exposed: logbook, chart and analysis draw as they would on a
// desktop.
class TGlucosePages {
 public:
  TGlucosePages();
  ~TGlucosePages();
  TGlucosePages(const TGlucosePages&) = delete;
  TGlucosePages& operator=(const TGlucosePages&) = delete;

  // What the event loop does next: layouts, then the paint of everything that changed.
  void Redraw();

  // The logbook, the chart and the analysis each drew at least once since the last call.
  bool Drawn() { return FPaints.TakeDrawn() == 3; }

  // Where logbook, chart and analysis draw their pictures.
  std::vector<QWidget*> Viewports() const;

 private:
  template <typename T>
  void Add();

  // Counts the views whose viewport drew.
  class TPaints : public QObject {
   public:
    int TakeDrawn();

   protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

   private:
    QSet<const QObject*> FDrawn;
  };

  TPaints FPaints;
  std::vector<std::function<void()>> FRemove;
  std::vector<QPointer<QWidget>> FForms;
};
