#include "view/framework/ElidedLabel.h"

#include <QResizeEvent>
#include <algorithm>

namespace {

// Wide enough for any real name in one line, so a long one is cut rather than the window widened.
constexpr int MaxHintChars = 60;
// A text up to this long is never cut, however crowded its row: a name stays readable.
constexpr int MinHintChars = 24;

}  // namespace

void TElidedLabel::setText(const QString& AText) {
  FFullText = AText;
  setWordWrap(false);
  Elide();
  updateGeometry();
}

QSize TElidedLabel::sizeHint() const {
  return QSize(WidthUpTo(MaxHintChars), QLabel::sizeHint().height());
}

QSize TElidedLabel::minimumSizeHint() const {
  return QSize(WidthUpTo(MinHintChars), QLabel::minimumSizeHint().height());
}

int TElidedLabel::WidthUpTo(int AChars) const {
  const QFontMetrics metrics = fontMetrics();
  const int text =
      std::min(metrics.horizontalAdvance(FFullText), metrics.averageCharWidth() * AChars);
  const QMargins margins = contentsMargins();
  // One pixel more: elidedText cuts a text that fills its width exactly.
  return text + 1 + margins.left() + margins.right() + 2 * margin();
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
