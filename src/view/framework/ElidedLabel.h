#pragma once

#include <QLabel>

// A one-line label for a text a user typed (a name, an address): it shows as much of the text as
// its width allows and ends it with "…" otherwise, the whole text in its tool tip. However long
// the text, it never widens its window.
class TElidedLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

  // Hides QLabel::setText: the whole text is kept, the shown one follows the width.
  void setText(const QString& AText);
  const QString& FullText() const { return FFullText; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  void Elide();
  // The width of the text, at most of AChars average characters, with the margins.
  int WidthUpTo(int AChars) const;

  QString FFullText;
};
