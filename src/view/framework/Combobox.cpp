#include "view/framework/Combobox.h"

#include <QPainter>
#include <QStyleOptionComboBox>

TCombobox::TCombobox(QWidget* AParent) : QComboBox(AParent) {}

void TCombobox::SetTextHint(const QString& AValue) {
  FTextHint = AValue;
  update();
}

void TCombobox::paintEvent(QPaintEvent* AEvent) {
  QComboBox::paintEvent(AEvent);
  if (currentIndex() != -1 || FTextHint.isEmpty()) return;
  QStyleOptionComboBox option;
  initStyleOption(&option);
  const QRect field =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
  // 4 pixels from the list's left edge, clear of the arrow.
  const QRect text(4, field.top(), field.right() - 4, field.height());
  painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   fontMetrics().elidedText(FTextHint, Qt::ElideRight, text.width()));
}

void ComboBoxSelectText(QComboBox& ABox, const QString& AText) {
  ABox.setCurrentIndex(ABox.findText(AText, Qt::MatchExactly | Qt::MatchCaseSensitive));
}
