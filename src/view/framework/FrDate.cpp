/*
 * A frame of three lists (year, month and day) that together hold one date or none. The
 * constructor loads the lists and starts the translator. SetFmtSettings rearranges the lists in
 * the layout to follow the format's order and reloads the month names. SetDate reloads the lists
 * and selects a date, while Date and Validate read the three selections back, taking the month as
 * its index plus one.
 */
#include "view/framework/FrDate.h"

#include <QBoxLayout>
#include <QSignalBlocker>

#include "model/I18n.h"
#include "ui_FrDate.h"
#include "view/framework/Combobox.h"

namespace {

// A filled list selects nothing, as an emptied one does.
void MonthsFill(QComboBox& ABox, const TLocaleFormat& AFormat) {
  ABox.clear();
  ABox.addItems(AFormat.LongMonthNames);
  // Filling an empty list makes its first item current, so the index is set back to -1 to leave
  // the month unset.
  ABox.setCurrentIndex(-1);
}

}  // namespace

TfrDate::TfrDate(QWidget* AParent)
    : QFrame(AParent),
      FUi(std::make_unique<Ui::TfrDate>()),
      FFmtSettings(CurrentLocaleFormat()),
      FTranslator(*this) {
  FUi->setupUi(this);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  for (TCombobox* box : {FUi->ComboBoxY, FUi->ComboBoxM, FUi->ComboBoxD})
    connect(box, &QComboBox::activated, this, [this] {
      if (OnChange) OnChange();
    });
  ComboBoxYearMonthLoad(TDateTime::Today().Year());
  FTranslator.Start();
}

TfrDate::~TfrDate() = default;

TCombobox& TfrDate::ComboBoxY() const {
  return *FUi->ComboBoxY;
}

TCombobox& TfrDate::ComboBoxM() const {
  return *FUi->ComboBoxM;
}

TCombobox& TfrDate::ComboBoxD() const {
  return *FUi->ComboBoxD;
}

void TfrDate::ComboBoxYearMonthLoad(int ALastYear) {
  const QSignalBlocker year(FUi->ComboBoxY);
  const QSignalBlocker month(FUi->ComboBoxM);
  const QSignalBlocker day(FUi->ComboBoxD);
  FUi->ComboBoxY->clear();
  // The newest year comes first: for ALastYear Y the list holds Y, Y - 1, ..., Y - 100, which is
  // 101 entries.
  for (int y = ALastYear; y >= ALastYear - 100; --y) FUi->ComboBoxY->addItem(QString::number(y));
  MonthsFill(*FUi->ComboBoxM, CurrentLocaleFormat());
  FUi->ComboBoxD->clear();
  for (int d = 1; d <= 31; ++d) FUi->ComboBoxD->addItem(QString::number(d));
  for (TCombobox* box : {FUi->ComboBoxY, FUi->ComboBoxM, FUi->ComboBoxD}) box->setCurrentIndex(-1);
}

void TfrDate::SetFmtSettings(const TLocaleFormat& AValue) {
  FFmtSettings = AValue;
  const QStringList parts = AValue.ShortDateFormat.toLower().split(AValue.DateSeparator);
  if (parts.size() != 3) return;
  QBoxLayout* layout = FUi->horizontalLayout;
  while (QLayoutItem* item = layout->takeAt(0)) delete item;
  for (const QString& part : parts) {
    // For "dd/mm/yyyy" split at "/", the parts "dd", "mm" and "yyyy" give the day, month and year
    // lists in that order.
    TCombobox* box = part.contains(QLatin1String("yyyy")) ? FUi->ComboBoxY
                     : part.contains(QLatin1String("mm")) ? FUi->ComboBoxM
                                                          : FUi->ComboBoxD;
    layout->addWidget(box);
  }
  layout->addStretch();
  const QSignalBlocker month(FUi->ComboBoxM);
  MonthsFill(*FUi->ComboBoxM, AValue);
}

TDateTime TfrDate::Date() const {
  if (FUi->ComboBoxY->currentIndex() < 0 || FUi->ComboBoxM->currentIndex() < 0 ||
      FUi->ComboBoxD->currentIndex() < 0)
    return TDateTime::Encode(100, 1, 1);
  return TDateTime::Encode(FUi->ComboBoxY->currentText().toInt(),
                           FUi->ComboBoxM->currentIndex() + 1,
                           FUi->ComboBoxD->currentText().toInt());
}

void TfrDate::SetDate(TDateTime AValue) {
  ComboBoxYearMonthLoad(TDateTime::Today().Year());
  const QSignalBlocker year(FUi->ComboBoxY);
  const QSignalBlocker month(FUi->ComboBoxM);
  const QSignalBlocker day(FUi->ComboBoxD);
  ComboBoxSelectText(*FUi->ComboBoxY, QString::number(AValue.Year()));
  if (FUi->ComboBoxY->currentIndex() < 0) return;
  // The months list holds the names in calendar order, so month m is at index m - 1.
  FUi->ComboBoxM->setCurrentIndex(AValue.Month() - 1);
  ComboBoxSelectText(*FUi->ComboBoxD, QString::number(AValue.Day()));
}

bool TfrDate::Validate() const {
  for (const TCombobox* box : findChildren<TCombobox*>())
    if (box->currentIndex() < 0) return false;
  TDateTime date;
  return TDateTime::TryEncode(FUi->ComboBoxY->currentText().toInt(),
                              FUi->ComboBoxM->currentIndex() + 1,
                              FUi->ComboBoxD->currentText().toInt(), 0, 0, 0, 0, date);
}
