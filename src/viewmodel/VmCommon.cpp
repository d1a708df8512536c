/*
 * Gives view models a life span on the router and typed access to settings. Tvm records each
 * subscription and answered request so that its destructor withdraws them. TvmHasOption reads and
 * writes the database's option row and the chart preference service, turning the limits between
 * whole mg/dL and text in the current unit. Only the language setter writes the row to the
 * database and notifies at once.
 */
#include "viewmodel/VmCommon.h"

#include "foundation/Exceptions.h"
#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/DB.h"
#include "model/GlucoseCommon.h"
#include "model/I18n.h"
#include "model/I18nCommon.h"

namespace {

// Stored by SetHypoStr and SetHyperStr when the unit is neither mg/dL nor mmol/L.
constexpr int DefaultHypo = 70;
constexpr int DefaultHyper = 200;

TPreferenceChart& PreferenceChart() {
  return ServiceClassList().Get<TPreferenceChart>();
}

}  // namespace

Tvm::Tvm(TFollowLanguage) {
  // The callback is copied before the call, so a handler that reassigns OnLangChange does not
  // destroy the function it is running in.
  Subscribe({RouterKey::enLanguageChanged}, [this] {
    if (const auto callback = OnLangChange) callback();
  });
}

Tvm::~Tvm() {
  // A view model that registered nothing never touches the router.
  if (FSubscriptions.empty() && FRequests.empty()) return;
  try {
    TRouter& router = Router();
    // Subscriptions are removed by key and handler, so other handlers of the same key stay;
    // requests are removed by key alone.
    for (const auto& [key, handler] : FSubscriptions) router.RemoveHandler(key, handler);
    for (const QString& key : FRequests) router.RemoveHandler(key);
  } catch (const Exception&) {
    // The router went first, and its handlers with it.
  }
}

void Tvm::Subscribe(std::initializer_list<const char*> AKeys, std::function<void()> AHandler) {
  // One wrapped handler is shared by all keys and kept once per key, matching what the destructor
  // passes to RemoveHandler.
  const TProc handler = MakeProc(std::move(AHandler));
  for (const char* key : AKeys) {
    const QString id = QLatin1String(key);
    Router().On(id, handler);
    FSubscriptions.emplace_back(id, handler);
  }
}

void Tvm::Answer(const char* AKey, std::function<bool()> AFunc) {
  const QString id = QLatin1String(AKey);
  Router().On(id, MakeFunc(std::move(AFunc)));
  FRequests.push_back(id);
}

TvmHasOption::TvmHasOption() {
  Subscribe({RouterKey::enPreferencesChanged}, [this] {
    if (const auto callback = OnPreferencesChanged) callback();
  });
}

// Fetched from the database service on each call; nothing is cached here.
TOption& TvmHasOption::Option() const {
  return DB().Option();
}

int TvmHasOption::GlucoseUnit() const {
  return Option().GlucoseUnit();
}

void TvmHasOption::SetGlucoseUnit(int AValue) {
  Option().SetGlucoseUnit(AValue);
}

QString TvmHasOption::GlucoseUnitStr() const {
  return TGlucoseUnitHelper::ToString(GlucoseUnit());
}

QString TvmHasOption::LimitStr(int AmgdL) const {
  switch (GlucoseUnit()) {
    case guMgdL:
      return TmgdL::Value(AmgdL);
    case guMmolL:
      // The mmol/L text takes the i18n service's decimal separator.
      return TmgdL::ToMmolL(AmgdL, i18n().DecimalSeparator());
    default:
      return QString();
  }
}

int TvmHasOption::LimitFromStr(const QString& AValue, int ADefault) const {
  const int unit = GlucoseUnit();
  if (unit != guMgdL && unit != guMmolL) return ADefault;
  const std::optional<int> value = TGlucoseLimit::Parse(AValue, unit);
  // The message names the text and the unit; the caller's setter never runs.
  if (!value)
    throw EConvertError(QStringLiteral("'%1' is not a valid %2 value")
                            .arg(AValue, TGlucoseUnitHelper::ToString(unit)));
  return *value;
}

QString TvmHasOption::HypoStr() const {
  return LimitStr(Option().Hypo());
}

void TvmHasOption::SetHypoStr(const QString& AValue) {
  Option().SetHypo(LimitFromStr(AValue, DefaultHypo));
}

QString TvmHasOption::HyperStr() const {
  return LimitStr(Option().Hyper());
}

void TvmHasOption::SetHyperStr(const QString& AValue) {
  Option().SetHyper(LimitFromStr(AValue, DefaultHyper));
}

std::uint32_t TvmHasOption::Language() const {
  return static_cast<std::uint32_t>(TI18nCodeHelper::ToLCID(Option().Language()));
}

void TvmHasOption::SetLanguageStr(std::uint32_t AValue) {
  const int language = TI18nCodeHelper::CreateFromLCID(static_cast<int>(AValue));
  // Compared as the program's language code, so two identifiers that map to one code neither write
  // nor notify.
  if (language == Option().Language()) return;
  Option().SetLanguage(language);
  DB().OptionUpdate();
  Router().Notify(QString::fromLatin1(RouterKey::enLanguageChanged));
}

int TvmHasOption::DateFmt() const {
  return Option().DateFormat();
}

void TvmHasOption::SetDateFmt(int AValue) {
  Option().SetDateFormat(AValue);
}

int TvmHasOption::GlucoseCntPerPeriod() const {
  return Option().GlucoseCntPerPeriod();
}

void TvmHasOption::SetGlucoseCntPerPeriod(int AValue) {
  Option().SetGlucoseCntPerPeriod(AValue);
}

QString TvmHasOption::Password() const {
  return Option().GetPassword();
}

void TvmHasOption::SetPassword(const QString& AValue) {
  Option().SetPassword(AValue);
}

bool TvmHasOption::PasswordUse() const {
  // Stored as an integer; only 1 counts as in use.
  return Option().PasswordUse() == 1;
}

void TvmHasOption::SetPasswordUse(bool AValue) {
  Option().SetPasswordUse(AValue ? 1 : 0);
}

QString TvmHasOption::Addr() const {
  return Option().Addr();
}

void TvmHasOption::SetAddr(const QString& AValue) {
  Option().SetAddr(AValue);
}

TLocaleFormat TvmHasOption::FmtSettings() const {
  return i18n().FmtSettings();
}

int TvmHasOption::UsersSortBy() const {
  return Option().UsersSortBy();
}

void TvmHasOption::SetUsersSortBy(int AValue) {
  Option().SetUsersSortBy(AValue);
}

// The axis setting lives in the chart preferences, not in the option row.
bool TvmHasOption::XAxisAutorange() const {
  return PreferenceChart().GetXAxisAutoRange();
}

void TvmHasOption::SetXAxisAutorange(bool AValue) {
  PreferenceChart().SetXAxisAutoRange(AValue);
}

TChartLayout TvmHasOption::ChartLayout() const {
  return PreferenceChart().GetLayout();
}

void TvmHasOption::SetChartLayout(TChartLayout AValue) {
  PreferenceChart().SetLayout(AValue);
}
