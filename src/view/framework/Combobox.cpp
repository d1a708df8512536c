#include "view/framework/Combobox.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QtMath>
#include <algorithm>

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

TFittedComboBox::TFittedComboBox(QWidget* AParent) : QComboBox(AParent) {
  // The drop-down list is made with the box, as Qt's own fitting makes it: a language switch
  // then gives it the language's font as it does at a start.
  view();
  const auto fit = [this] { updateGeometry(); };
  const QAbstractItemModel* items = model();
  connect(items, &QAbstractItemModel::rowsInserted, this, fit);
  connect(items, &QAbstractItemModel::rowsRemoved, this, fit);
  connect(items, &QAbstractItemModel::dataChanged, this, fit);
  connect(items, &QAbstractItemModel::modelReset, this, fit);
}

// The width of the widest item, the height of a line of the font, and the box's frame and arrow
// around them, as Qt measures a box fitted to its contents.
QSize TFittedComboBox::sizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  int width = 7 * metrics.horizontalAdvance(QLatin1Char('x'));
  for (int i = 0; i < count(); ++i)
    width = std::max(width, metrics.boundingRect(itemText(i)).width());
  const int height = std::max(qCeil(QFontMetricsF(metrics).height()), 14) + 2;
  QStyleOptionComboBox option;
  initStyleOption(&option);
  return style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(width, height), this);
}

void ComboBoxSelectText(QComboBox& ABox, const QString& AText) {
  ABox.setCurrentIndex(ABox.findText(AText, Qt::MatchExactly | Qt::MatchCaseSensitive));
}
