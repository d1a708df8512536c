/*
 * A widget that paints one of two pixmaps according to its Boolean value, with the caption drawn
 * centred over it. Every setter that can change the shown picture goes through AdjustFormSize,
 * which resizes under AutoSize and repaints. A left-button release inside the widget goes to
 * Clicked, which ends an enclosing dialog and may toggle the value.
 */
#include "view/framework/ImgEnable.h"

#include <QDialog>
#include <QMouseEvent>
#include <QPainter>

TgImgEnable::TgImgEnable(QWidget* AParent) : QWidget(AParent) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TranslucentBackground);
}

void TgImgEnable::SetValue(bool AValue) {
  FValue = AValue;
  AdjustFormSize();
}

void TgImgEnable::SetAutoSize(bool AValue) {
  FAutoSize = AValue;
  AdjustFormSize();
}

void TgImgEnable::SetImgTrue(const QPixmap& AValue) {
  FImgTrue = AValue;
  AdjustFormSize();
}

void TgImgEnable::SetImgFalse(const QPixmap& AValue) {
  FImgFalse = AValue;
  AdjustFormSize();
}

void TgImgEnable::SetCaption(const QString& AValue) {
  FCaption = AValue;
  update();
}

// With AutoSize the control has the size of the picture it shows (the true picture while the
// shown one is empty).
void TgImgEnable::AdjustFormSize() {
  const QPixmap& picture = FValue ? FImgTrue : FImgFalse;
  // When both pictures are null, the size is left as it was.
  const QPixmap& shown = picture.isNull() ? FImgTrue : picture;
  if (FAutoSize && shown.width() > 0 && shown.height() > 0)
    setFixedSize(shown.deviceIndependentSize().toSize());
  update();
}

QSize TgImgEnable::sizeHint() const {
  const QPixmap& shown = FValue ? FImgTrue : FImgFalse;
  const QSize picture = shown.isNull() ? FImgTrue.deviceIndependentSize().toSize()
                                       : shown.deviceIndependentSize().toSize();
  const QSize caption =
      FCaption.isEmpty() ? QSize() : fontMetrics().size(Qt::TextSingleLine, FCaption);
  // The size is at least 1 by 1, so a widget with no picture and no caption still gets a size.
  return picture.expandedTo(caption).expandedTo(QSize(1, 1));
}

void TgImgEnable::paintEvent(QPaintEvent*) {
  const QPixmap& picture = FValue ? FImgTrue : FImgFalse;
  QPainter painter(this);
  if (!picture.isNull()) painter.drawPixmap(0, 0, picture);
  if (FCaption.isEmpty()) return;
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, FCaption);
}

void TgImgEnable::mouseReleaseEvent(QMouseEvent* AEvent) {
  QWidget::mouseReleaseEvent(AEvent);
  // Pressing and then moving off the widget before the release does not count as a click.
  if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint()))
    Clicked();
}

void TgImgEnable::Clicked() {
  // The dialog is ended first; the toggle and Click still follow when clicks are enabled.
  if (auto* dialog = qobject_cast<QDialog*>(window()); dialog && FModalResult != 0)
    dialog->done(FModalResult);
  if (!FClickEanbled) return;
  SetValue(!FValue);
  emit Click();
}

void TgImgEnable::changeEvent(QEvent* AEvent) {
  QWidget::changeEvent(AEvent);
  if (AEvent->type() == QEvent::FontChange) update();
}
