#include "view/framework/ElidedLabel.h"

#include <QResizeEvent>
#include <algorithm>

namespace {

// Wide enough for any real name in one line, so a long one is cut rather than the window widened.
constexpr int MaxHintChars = 60;

}  // namespace

void TElidedLabel::setText(const QString& AText) {
  FFullText = AText;
  setWordWrap(false);
  Elide();
  updateGeometry();
}

QSize TElidedLabel::sizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  const int whole = metrics.horizontalAdvance(FFullText);
  const int cap = metrics.averageCharWidth() * MaxHintChars;
  const QMargins margins = contentsMargins();
  return QSize(std::min(whole, cap) + margins.left() + margins.right() + 2 * margin(),
               QLabel::sizeHint().height());
}

QSize TElidedLabel::minimumSizeHint() const {
  const QMargins margins = contentsMargins();
  return QSize(fontMetrics().horizontalAdvance(QStringLiteral("…")) + margins.left() +
                   margins.right() + 2 * margin(),
               QLabel::minimumSizeHint().height());
}

void TElidedLabel::resizeEvent(QResizeEvent* AEvent) {
  QLabel::resizeEvent(AEvent);
  Elide();
}

void TElidedLabel::Elide() {
  const QString shown =
      fontMetrics().elidedText(FFullText, Qt::ElideRight, std::max(contentsRect().width(), 0));
  QLabel::setText(shown);
  setToolTip(shown == FFullText ? QString() : FFullText);
}
