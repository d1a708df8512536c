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

// Selects the first item whose text equals AText exactly (case-sensitive); none (-1) when no item
// does.
void ComboBoxSelectText(QComboBox& ABox, const QString& AText);
