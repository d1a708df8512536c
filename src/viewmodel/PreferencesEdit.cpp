#include "viewmodel/PreferencesEdit.h"

#include <QRegularExpression>

#include "foundation/Exceptions.h"
#include "model/GlucoseCommon.h"
#include "model/I18n.h"
#include "model/I18nCommon.h"
#include "model/LocaleFormat.h"

namespace {

bool UnitForced(int ALanguage) {
  return ALanguage == icFinnish || ALanguage == icSwedish;
}

bool IsInteger(const QString& AText) {
  static const QRegularExpression integer(QStringLiteral("^\\d+$"));
  return integer.match(AText).hasMatch();
}

// A decimal number with '.' as its separator, whole numbers included.
bool IsDecimal(const QString& AText) {
  static const QRegularExpression decimal(QStringLiteral("^[0-9]*\\.?[0-9]+$"));
  return decimal.match(AText).hasMatch();
}

QString WithPoint(const QString& AText, QChar ASeparator) {
  return QString(AText).replace(ASeparator, QLatin1Char('.')).trimmed();
}

}  // namespace

TPreferencesEdit::TPreferencesEdit(TvmPreferencesDlg& AVm)
    : FVm(AVm),
      FUnit(AVm.GlucoseUnit()),
      FHypo(AVm.HypoStr()),
      FHyper(AVm.HyperStr()),
      FCulture(TI18nCodeHelper::CreateFromLCID(static_cast<int>(AVm.Language()))),
      FDateFmt(TDateFormatHelper::Create(AVm.DateFmt())),
      FPasswordUse(AVm.PasswordUse()),
      FPassword(AVm.Password()),
      FPasswordAgain(FPassword),
      FLayout(AVm.ChartLayout()),
      FLoadedUnit(FUnit),
      FLoadedHypo(FHypo),
      FLoadedHyper(FHyper),
      FLoadedSeparator(CurrentLocaleFormat().DecimalSeparator) {
  // The limits come in the localisation service's separator; the dialog edits in the culture's.
  FHypo.replace(CurrentLocaleFormat().DecimalSeparator, DecimalSeparator());
  FHyper.replace(CurrentLocaleFormat().DecimalSeparator, DecimalSeparator());
  // A Finnish or Swedish row that still holds mg/dL shows what the dialog would store.
  if (UnitForced(FCulture)) SwitchUnit(guMmolL);
}

bool TPreferencesEdit::UnitEnabled() const {
  return !UnitForced(FCulture);
}

QChar TPreferencesEdit::DecimalSeparator() const {
  return LocaleFormatOf(FCulture).DecimalSeparator;
}

QChar TPreferencesEdit::DateSeparator() const {
  return LocaleFormatOf(FCulture).DateSeparator;
}

void TPreferencesEdit::SwitchUnit(int AUnit) {
  if (AUnit == FUnit) return;
  ConvertLimit(FHypo, AUnit);
  ConvertLimit(FHyper, AUnit);
  FUnit = AUnit;
}

void TPreferencesEdit::ConvertLimit(QString& ALimit, int AUnit) const {
  const QString text = WithPoint(ALimit, DecimalSeparator());
  if (AUnit == guMgdL) {
    ALimit = IsDecimal(text) ? TmmolL::ToMgdL(ForService(ALimit)) : QString();
  } else if (AUnit == guMmolL) {
    if (IsInteger(text))
      ALimit = TmgdL::ToMmolL(text, DecimalSeparator());
    else if (!IsDecimal(text))
      ALimit.clear();
  }
}

QString TPreferencesEdit::ForService(const QString& ALimit) const {
  return QString(ALimit)
      .replace(DecimalSeparator(), CurrentLocaleFormat().DecimalSeparator)
      .trimmed();
}

bool TPreferencesEdit::TargetValid(const QString& AText, int AUnit, QChar ASeparator) {
  if (AText.isEmpty()) return false;
  if (AUnit == guMgdL) return AText.size() >= 2 && IsInteger(AText);
  if (AUnit != guMmolL) return false;
  QString text = AText;
  if (!text.contains(ASeparator)) text += ASeparator + QStringLiteral("0");
  return text.size() >= 2 && IsDecimal(WithPoint(text, ASeparator));
}

bool TPreferencesEdit::TargetValid() const {
  return TargetValid(FHypo, FUnit, DecimalSeparator()) &&
         TargetValid(FHyper, FUnit, DecimalSeparator());
}

void TPreferencesEdit::SelectCulture(int ALanguage) {
  const QChar oldSeparator = DecimalSeparator();
  FCulture = ALanguage;
  FHypo.replace(oldSeparator, DecimalSeparator());
  FHyper.replace(oldSeparator, DecimalSeparator());
  if (UnitForced(FCulture)) SwitchUnit(guMmolL);
}

void TPreferencesEdit::SetDateFmt(int AIndex) {
  FDateFmt = TDateFormatHelper::Create(AIndex);
}

void TPreferencesEdit::SetPasswordUse(bool AValue) {
  FPasswordUse = AValue;
  if (AValue) return;
  FPassword.clear();
  FPasswordAgain.clear();
}

bool TPreferencesEdit::PasswordValid() const {
  return !FPasswordUse || (!FPassword.isEmpty() && FPassword == FPasswordAgain);
}

bool TPreferencesEdit::AutoRange() const {
  return FVm.XAxisAutorange();
}

void TPreferencesEdit::SetAutoRange(bool AValue) {
  FVm.SetXAxisAutorange(AValue);
}

bool TPreferencesEdit::Valid() const {
  return PasswordValid() && TargetValid();
}

TPreferencesPage TPreferencesEdit::ProblemPage(TPreferencesPage ACurrent) const {
  if (!PasswordValid()) return TPreferencesPage::ppAccount;
  if (!TargetValid()) return TPreferencesPage::ppGlucose;
  return ACurrent;
}

bool TPreferencesEdit::LimitChanged(const QString& ALimit, const QString& ALoaded) const {
  return FUnit != FLoadedUnit ||
         WithPoint(ALimit, DecimalSeparator()) != WithPoint(ALoaded, FLoadedSeparator);
}

bool TPreferencesEdit::Apply() {
  if (!Valid()) return false;
  FVm.SetLanguageStr(static_cast<std::uint32_t>(TI18nCodeHelper::ToLCID(FCulture)));
  FVm.SetDateFmt(FDateFmt);
  FVm.SetGlucoseUnit(FUnit);
  if (LimitChanged(FHypo, FLoadedHypo)) FVm.SetHypoStr(ForService(FHypo));
  if (LimitChanged(FHyper, FLoadedHyper)) FVm.SetHyperStr(ForService(FHyper));
  FVm.SetPasswordUse(FPasswordUse);
  FVm.SetPassword(FPassword);
  FVm.SetChartLayout(FLayout);
  FVm.Update();
  return true;
}
