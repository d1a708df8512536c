#pragma once

#include <QComboBox>
#include <QString>

// A drop-down list that shows its text hint in grey while nothing is selected, so an unset value
// says what belongs there ("Year", "Month", "Day"). The hint is translated as
// "<objectName>.textHint".
class TCombobox : public QComboBox {
  Q_OBJECT
  Q_PROPERTY(QString textHint READ TextHint WRITE SetTextHint)

 public:
  explicit TCombobox(QWidget* AParent = nullptr);

  const QString& TextHint() const { return FTextHint; }
  void SetTextHint(const QString& AValue);

 protected:
  void paintEvent(QPaintEvent* AEvent) override;

 private:
  QString FTextHint;
};

// A drop-down list as wide as its longest item as soon as its items change. Qt's own fitting to
// the contents waits a moment after each change and then lays the window out and draws it again.
class TFittedComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TFittedComboBox(QWidget* AParent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
};

// Selects the first item whose text equals AText exactly (case-sensitive); none (-1) when no item
// does.
void ComboBoxSelectText(QComboBox& ABox, const QString& AText);
