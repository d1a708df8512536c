/*
 * Shows a prepared report page inside a scroll area. The inner TPage widget paints the page at a
 * zoom that Relayout computes from the mode, either from the viewport size or from a fixed factor,
 * and Relayout also sizes TPage so the scroll bars cover the zoomed page plus margins. Mouse
 * positions on TPage are mapped back into report units and looked up in the report, which drives
 * the cursor shape and the ObjectClicked signal.
 */
#include "view/report/ReportPreview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "view/report/Report.h"

namespace {

constexpr int PageMargin = 10;
constexpr qreal ZoomMin = 0.05;

}  // namespace

class TReportPreview::TPage : public QWidget {
 public:
  explicit TPage(TReportPreview* AOwner) : QWidget(AOwner), FOwner(AOwner) {
    // Tracking makes move events arrive with no button held, so the cursor can change over
    // clickable objects.
    setMouseTracking(true);
  }

  const TReport* Report = nullptr;
  qreal Zoom = 1;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    // Without a prepared report only the dark background shows.
    if (!Report || !Report->Prepared()) return;
    Report->Render(painter, PageRect());
  }
  void mouseMoveEvent(QMouseEvent* AEvent) override {
    const bool hot = !ObjectAt(AEvent->position()).isEmpty();
    setCursor(hot ? Qt::PointingHandCursor : Qt::ArrowCursor);
  }
  void mouseReleaseEvent(QMouseEvent* AEvent) override {
    if (AEvent->button() != Qt::LeftButton) return;
    const QString name = ObjectAt(AEvent->position());
    if (!name.isEmpty()) emit FOwner->ObjectClicked(name);
  }

 private:
  QRectF PageRect() const {
    return QRectF(PageMargin, PageMargin, ReportPageWidth * Zoom, ReportPageHeight * Zoom);
  }
  QString ObjectAt(QPointF APoint) const {
    if (!Report || !Report->Prepared()) return QString();
    const QRectF page = PageRect();
    // Widget pixels back to report units: at zoom 2 a point at (110, 210) is (50, 100) on the
    // page.
    return Report->ObjectAt((APoint - page.topLeft()) / Zoom);
  }

  TReportPreview* FOwner;
};

TReportPreview::TReportPreview(QWidget* AParent) : QScrollArea(AParent), FPage(new TPage(this)) {
  setWidget(FPage);
  // The page keeps the size Relayout gives it, and the scroll bars appear when it is larger than
  // the viewport.
  setWidgetResizable(false);
  setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  setBackgroundRole(QPalette::Dark);
  Relayout();
}

void TReportPreview::SetReport(const TReport* AReport) {
  FPage->Report = AReport;
  Refresh();
}

void TReportPreview::Refresh() {
  FPage->update();
  emit ZoomChanged();
}

void TReportPreview::SetZoomMode(TZoomMode AMode) {
  FMode = AMode;
  Relayout();
}

void TReportPreview::SetZoom(qreal AZoom) {
  FMode = TZoomMode::zmFactor;
  // Zoom is never below 0.05, so the page never shrinks to nothing.
  FFactor = std::max(AZoom, ZoomMin);
  Relayout();
}

qreal TReportPreview::Zoom() const {
  return FPage->Zoom;
}

void TReportPreview::ScrollBy(int ADelta) {
  // A positive delta lowers the scroll value and so moves the view up the page.
  verticalScrollBar()->setValue(verticalScrollBar()->value() - ADelta);
}

QWidget* TReportPreview::Page() const {
  return FPage;
}

void TReportPreview::resizeEvent(QResizeEvent* AEvent) {
  QScrollArea::resizeEvent(AEvent);
  // A fixed factor ignores the viewport size; the other two modes follow it.
  if (FMode != TZoomMode::zmFactor) Relayout();
}

void TReportPreview::Relayout() {
  const QSize room = maximumViewportSize() - QSize(2 * PageMargin, 2 * PageMargin);
  // Page width leaves room for the vertical scroll bar that a page taller than the view needs.
  const qreal width = room.width() - verticalScrollBar()->sizeHint().width();
  switch (FMode) {
    case TZoomMode::zmPageWidth:
      // A viewport 900 pixels wide leaves 880 after the margins and 863 after a 17-pixel scroll
      // bar, giving 863 / 793.7, about 1.087.
      FPage->Zoom = std::max(width / ReportPageWidth, ZoomMin);
      break;
    case TZoomMode::zmWholePage:
      // The smaller of the two ratios, so that both the width and the height fit in the room.
      FPage->Zoom = std::max(
          std::min(room.width() / ReportPageWidth, room.height() / ReportPageHeight), ZoomMin);
      break;
    case TZoomMode::zmFactor:
      FPage->Zoom = FFactor;
      break;
  }
  // Rounded up so that the whole zoomed page plus its margins lies inside the widget.
  FPage->resize(qCeil(ReportPageWidth * FPage->Zoom) + 2 * PageMargin,
                qCeil(ReportPageHeight * FPage->Zoom) + 2 * PageMargin);
  FPage->update();
  emit ZoomChanged();
}
