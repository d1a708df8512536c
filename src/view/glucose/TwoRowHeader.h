#pragma once

#include <QHeaderView>
#include <QString>

// A horizontal header of two rows: one caption over a run of columns above, the columns' own
// captions below; the other columns' captions take both rows.
class TTwoRowHeader : public QHeaderView {
  Q_OBJECT

 public:
  explicit TTwoRowHeader(QWidget* AParent = nullptr);

  // The caption over the columns AFirst .. ALast.
  void SetGroup(int AFirst, int ALast, const QString& ACaption);
  const QString& GroupCaption() const { return FCaption; }

  QSize sizeHint() const override;

 protected:
  void paintSection(QPainter* APainter, const QRect& ARect, int ALogicalIndex) const override;
  void paintEvent(QPaintEvent* AEvent) override;

 private:
  bool InGroup(int ALogicalIndex) const {
    return ALogicalIndex >= FFirst && ALogicalIndex <= FLast;
  }
  int RowHeight() const;

  int FFirst = -1;
  int FLast = -1;
  QString FCaption;
};
