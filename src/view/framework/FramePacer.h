#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

// Draws a widget at most once per frame of its screen, in the state of that moment: a window
// told of progress a thousand times a second has one picture a frame to show, not a thousand.
// The last request is always drawn.
class TFramePacer : public QObject {
 public:
  // ADraw brings AWidget up to date; the pacer lives as long as AWidget.
  TFramePacer(QWidget* AWidget, std::function<void()> ADraw);

  // ADraw runs when the next frame is due; the requests until then are drawn by that one run.
  void Request();

 private:
  int FrameMs() const;
  void Draw();

  QWidget* FWidget;
  std::function<void()> FDraw;
  QTimer FDue;
  QElapsedTimer FDrawn;
};
