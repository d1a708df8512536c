/*
 * Paints each cell in one pass and in a fixed order: the selection fill, a grey rule on the cell's
 * bottom pixel row, then the decoration in a slot at the left. After that come one line of text,
 * elided only when too wide, and the focus frame. Contents() trims the padding and rule off the
 * cell; sizeHint adds them back, so rows are tall enough for both. The painter is saved and
 * restored around each cell, so pen and clip changes never reach the next one.
 */
#include "view/glucose/GridItemDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace {

// The line under each cell.
const QColor Rule(0xEE, 0xEE, 0xEE);

// Disabled wins over everything; otherwise an active window paints in Normal colours and any other
// window in Inactive ones.
QPalette::ColorGroup ColourGroup(const QStyleOptionViewItem& AOption) {
  if (!(AOption.state & QStyle::State_Enabled)) return QPalette::Disabled;
  return AOption.state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive;
}

}  // namespace

void TGridItemDelegate::paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
                              const QModelIndex& AIndex) const {
  // A copy is taken because initStyleOption fills it with the model's text, icon, font and
  // alignment for this index.
  QStyleOptionViewItem option = AOption;
  initStyleOption(&option, AIndex);
  const QWidget* widget = option.widget;
  // When the option carries no widget, the application's style is used.
  const QStyle* style = widget ? widget->style() : QApplication::style();
  const QPalette::ColorGroup group = ColourGroup(option);
  const bool selected = option.state & QStyle::State_Selected;
  APainter->save();
  // The clip keeps the icon, the text and the focus frame inside the cell.
  APainter->setClipRect(option.rect);
  if (selected) APainter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
  // The rule sits on the bottom pixel row, which Contents leaves out through its extra -1.
  APainter->setPen(Rule);
  APainter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());

  QRect text = Contents(option.rect);
  if (option.features & QStyleOptionViewItem::HasDecoration) {
    // The decoration stands in a slot of the focus frame's margins on either side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QSize size = option.decorationSize;
    // The slot is the icon's width plus one margin on each side. For a 16-pixel icon with a margin
    // of 2, the slot is 20 wide.
    const QRect slot(text.x(), text.y(), size.width() + 2 * margin, text.height());
    // The icon is drawn disabled, selected or normal, following the cell's state in that order of
    // precedence.
    const QIcon::Mode mode = !(option.state & QStyle::State_Enabled) ? QIcon::Disabled
                             : selected                              ? QIcon::Selected
                                                                     : QIcon::Normal;
    option.icon.paint(APainter,
                      QStyle::alignedRect(option.direction, option.decorationAlignment, size, slot),
                      option.decorationAlignment, mode,
                      option.state & QStyle::State_Open ? QIcon::On : QIcon::Off);
    // Text starts just right of the slot, so it never overlaps the icon.
    text.setLeft(slot.right() + 1);
  }
  // A cell without text skips the layout work.
  if (!option.text.isEmpty()) {
    APainter->setPen(
        option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    DrawText(APainter, option, text);
  }
  if (option.state & QStyle::State_HasFocus) {
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(option);
    // The frame wraps the same padded area as the contents, not the full cell with its rule.
    focus.rect = Contents(option.rect);
    // These flags tell the style to draw the frame for an item reached by keyboard.
    focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
    focus.backgroundColor =
        option.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, APainter, widget);
  }
  APainter->restore();
}

// One line, placed where the style places it: inside the focus frame's margins, aligned as the
// cell asks.
void TGridItemDelegate::DrawText(QPainter* APainter, const QStyleOptionViewItem& AOption,
                                 const QRect& ARect) const {
  const QStyle* style = AOption.widget ? AOption.widget->style() : QApplication::style();
  // The same margin as the decoration slot, so text and icon are spaced alike.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, AOption.widget) + 1;
  const QRect rect = ARect.adjusted(margin, 0, -margin, 0);
  QTextOption textOption;
  // ManualWrap keeps the text on one line, whatever its length.
  textOption.setWrapMode(QTextOption::ManualWrap);
  textOption.setTextDirection(AOption.direction);
  textOption.setAlignment(QStyle::visualAlignment(AOption.direction, AOption.displayAlignment));
  QTextLayout layout(AOption.text, AOption.font);
  layout.setTextOption(textOption);
  // Lays out a single line as wide as the rect. It runs twice at most: once for the full text, and
  // once more only if eliding is needed.
  const auto lay = [&] {
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(rect.width());
    layout.endLayout();
    return line;
  };
  QTextLine line = lay();
  // Most cells fit, so the elided text is measured and laid out again only for those that
  // overflow.
  if (line.naturalTextWidth() > rect.width()) {
    layout.setText(
        QFontMetrics(AOption.font).elidedText(AOption.text, AOption.textElideMode, rect.width()));
    line = lay();
  }
  qreal y = rect.y();
  if (AOption.displayAlignment & Qt::AlignVCenter)
    y += (rect.height() - line.height()) / 2;
  else if (AOption.displayAlignment & Qt::AlignBottom)
    y += rect.height() - line.height();
  layout.draw(APainter, QPointF(rect.x(), y));
}

// The style's size of the cell's contents, with the padding and the rule around them.
QSize TGridItemDelegate::sizeHint(const QStyleOptionViewItem& AOption,
                                  const QModelIndex& AIndex) const {
  // With a padding of 2, a cell grows 4 pixels wider and 5 taller: the extra pixel holds the rule.
  return QStyledItemDelegate::sizeHint(AOption, AIndex) + QSize(2 * FPadding, 2 * FPadding + 1);
}
