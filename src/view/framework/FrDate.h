#pragma once

#include <QFrame>
#include <functional>
#include <memory>

#include "foundation/DateTime.h"
#include "model/LocaleFormat.h"
#include "view/framework/FormTranslator.h"

namespace Ui {
class TfrDate;
}
class TCombobox;

// A date entered with three drop-down lists (year, month, day) that may be left unset, standing in
// the order of the date format. The years are the current one and the 100 before it.
class TfrDate : public QFrame {
  Q_OBJECT

 public:
  explicit TfrDate(QWidget* AParent = nullptr);
  ~TfrDate() override;

  TCombobox& ComboBoxY() const;
  TCombobox& ComboBoxM() const;
  TCombobox& ComboBoxD() const;

  // Orders the lists by the short date format of AValue (a year, a month and a day part split at
  // its date separator; any other format changes nothing) and fills the months with its names.
  void SetFmtSettings(const TLocaleFormat& AValue);
  const TLocaleFormat& FmtSettings() const { return FFmtSettings; }

  // The date chosen; 0100-01-01 when a list has no selection. Raises EConvertError for a day the
  // month does not have: ask Validate first.
  TDateTime Date() const;
  // Reloads the lists (current year) and selects the date; a year outside the listed ones leaves
  // all three unset.
  void SetDate(TDateTime AValue);
  // True when all three lists have a selection and they make a real date (not 31 April).
  bool Validate() const;

  // Called once for each change the user makes in a list.
  std::function<void()> OnChange;

  void ComboBoxYearMonthLoad(int ALastYear);

 private:
  std::unique_ptr<Ui::TfrDate> FUi;
  TLocaleFormat FFmtSettings;
  TFormTranslator FTranslator;
};
