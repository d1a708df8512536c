#pragma once

#include <QScrollArea>

class TReport;

// Shows the prepared page of a report, zoomed to the page width, to the whole page or by a
// factor; reports clicks on the page's clickable objects.
class TReportPreview : public QScrollArea {
  Q_OBJECT

 public:
  enum class TZoomMode { zmPageWidth, zmWholePage, zmFactor };

  explicit TReportPreview(QWidget* AParent = nullptr);

  // The report is not owned; nullptr shows an empty preview.
  void SetReport(const TReport* AReport);
  // Call after the report was prepared again.
  void Refresh();

  void SetZoomMode(TZoomMode AMode);
  // Switches to zmFactor: 1 shows the page at 96 dots per inch of the screen.
  void SetZoom(qreal AZoom);
  qreal Zoom() const;
  TZoomMode ZoomMode() const { return FMode; }
  void ScrollBy(int ADelta);

  // The page's picture as shown, in widget pixels.
  QWidget* Page() const;

 signals:
  void ObjectClicked(const QString& AName);
  // The zoom changed, also when the page width or whole page followed a resize.
  void ZoomChanged();

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  class TPage;

  void Relayout();

  TPage* FPage;
  TZoomMode FMode = TZoomMode::zmPageWidth;
  qreal FFactor = 1;
};
