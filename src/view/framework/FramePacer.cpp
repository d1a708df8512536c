/*
 * Combines draw requests with one single-shot timer. Request arms the timer for the rest of the
 * current frame unless it is already armed. Each timeout restarts the clock of the last draw and
 * runs the callback.
 */
#include "view/framework/FramePacer.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

constexpr qreal FallbackRefreshRate = 60;

}  // namespace

TFramePacer::TFramePacer(QWidget* AWidget, std::function<void()> ADraw)
    : QObject(AWidget), FWidget(AWidget), FDraw(std::move(ADraw)) {
  FDue.setSingleShot(true);
  connect(&FDue, &QTimer::timeout, this, [this] { Draw(); });
}

void TFramePacer::Request() {
  if (FDue.isActive()) return;
  const qint64 since = FDrawn.isValid() ? FDrawn.elapsed() : FrameMs();
  // At 60 Hz a frame is 17 ms: drawn 5 ms ago, the draw waits 12 ms; never drawn, it runs at once.
  FDue.start(static_cast<int>(std::max<qint64>(0, FrameMs() - since)));
}

int TFramePacer::FrameMs() const {
  const QScreen* screen = FWidget->screen();
  const qreal rate = screen && screen->refreshRate() > 0 ? screen->refreshRate()
                                                         : FallbackRefreshRate;
  return static_cast<int>(std::ceil(1000 / rate));
}

void TFramePacer::Draw() {
  FDrawn.start();
  FDraw();
}
