/*
 * Keeps the process-wide localisation state: a pointer to the live Ti18n, the current language
 * code and an optional culture-name source. Building a Ti18n loads and checks the data folder's
 * catalogue, reads the language and date format from the database options, subscribes to language
 * changes and then becomes current. Destroying it reverses this. Free functions read the shared
 * state: i18n() raises while no service exists, but CurrentLocaleFormat falls back to English
 * formats. The label methods pass English text through the translator.
 */
#include "model/I18n.h"

#include <QDir>
#include <QLocale>
#include <atomic>
#include <mutex>

#include "foundation/Format.h"
#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "foundation/TextDate.h"
#include "model/DB.h"
#include "model/GlucoseCommon.h"
#include "model/I18nCommon.h"

namespace {

// Function-local statics are created on first use, so nothing depends on the order in which
// globals are initialised.
Ti18n*& Current() {
  static Ti18n* current = nullptr;
  return current;
}

std::atomic<int>& Language() {
  // The code lives outside the Ti18n, so CurrentI18nCode and the font choices work before any
  // service exists. Being atomic, its reads and writes do not race.
  static std::atomic<int> language{0};
  return language;
}

std::function<QString()>& CultureSource() {
  static std::function<QString()> source;
  return source;
}

// The catalogue of the data folder, checked against the one the program was built with.
TCatalogue CatalogueLoad(const QString& AFolder) {
  const QString path = QDir(AFolder).filePath(QStringLiteral("i18n.dat"));
  TCatalogue catalogue = TCatalogue::Load(path);
  // The built-in catalogue is loaded once per process and reused for every check.
  static const TCatalogue shipped = TCatalogue::Load(QStringLiteral(":/model/i18n.dat"));
  catalogue.CheckHolds(shipped, QDir::toNativeSeparators(path));
  return catalogue;
}

// Blanks, hyphens and dots say nothing of the script a name is written in.
bool WrittenInHangulOrHan(const QString& AName) {
  bool anyLetter = false;
  // Reading UCS-4 keeps a surrogate pair as one code point, so letters outside the basic plane get
  // their true script.
  for (const char32_t c : AName.toUcs4()) {
    if (!QChar::isLetter(c)) continue;
    const QChar::Script script = QChar::script(c);
    if (script != QChar::Script_Hangul && script != QChar::Script_Han) return false;
    anyLetter = true;
  }
  // A name with no letters at all is not treated as Hangul or Han.
  return anyLetter;
}

}  // namespace

Ti18n& i18n() {
  if (!Current())
    throw Exception(QStringLiteral("The localisation service is used before it was created"));
  return *Current();
}

int CurrentI18nCode() {
  return Language().load();
}

const TLocaleFormat& CurrentLocaleFormat() {
  // Before a service exists, English formats are used instead of raising.
  return Current() ? Current()->FmtSettings() : LocaleFormatOf(icEnglish);
}

QString DefaultFontName() {
  return QStringLiteral("Sans Serif");
}

Ti18n::Ti18n(const QString& AFolder)
    : FLocalizer(CatalogueLoad(AFolder)), FTranslator(FLocalizer, QLatin1String(TranslatorName)) {
  LocalInfosAssign();
  FLanguageChanged = MakeProc([this] { LocalInfosAssign(); });
  Router().On(QLatin1String(RouterKey::enLanguageChanged), FLanguageChanged);
  // The service becomes current only after it is set up and subscribed.
  Current() = this;
}

Ti18n::~Ti18n() {
  Router().RemoveHandler(QLatin1String(RouterKey::enLanguageChanged), FLanguageChanged);
  // Current is cleared only if it still points here, so a newer service stays registered.
  if (Current() == this) Current() = nullptr;
}

void Ti18n::LocalInfosAssign() {
  const TOption& option = DB().Option();
  Language() = option.Language();
  // The translators follow the language too, so a switch at run time changes every text.
  FLocalizer.SetCulture(option.Language());
  // The option's language goes through its LCID to pick the formats. The date format then replaces
  // ShortDateFormat, built with that locale's own date separator.
  FFmtSettings =
      LocaleFormatOf(TI18nCodeHelper::CreateFromLCID(TI18nCodeHelper::ToLCID(option.Language())));
  FFmtSettings.ShortDateFormat = TDateFormatHelper::ToString(
      TDateFormatHelper::Create(option.DateFormat()), FFmtSettings.DateSeparator);
}

void Ti18n::SetSystemCultureName(std::function<QString()> ASource) {
  CultureSource() = std::move(ASource);
}

int Ti18n::SystemI18nLocalCode() {
  // An installed source takes the place of the system locale. Only the part before '_' is used, so
  // "fi_FI" gives "fi", and the result also becomes the current language.
  const QString culture = CultureSource() ? CultureSource()() : QLocale::system().name();
  const int code = TI18nCodeHelper::CreateFromCultureName(culture.section(QLatin1Char('_'), 0, 0));
  Language() = code;
  return code;
}

QString Ti18n::DateStr(const QString& ISO_6801_Date) const {
  if (ISO_6801_Date.isEmpty()) return QString();
  return DateStr(IsoStrToDateTime(ISO_6801_Date));
}

QString Ti18n::DateStr(TDateTime ADate) const {
  // When no date format is set, "c" is used.
  return FormatDateTime(DateFmt().isEmpty() ? QStringLiteral("c") : DateFmt(), ADate, FFmtSettings);
}

QString Ti18n::TimeStr(const QString& ISO_6801_Date) const {
  if (ISO_6801_Date.isEmpty()) return QString();
  return FormatDateTime(TimeFmt().isEmpty() ? QStringLiteral("c") : TimeFmt(),
                        IsoStrToDateTime(ISO_6801_Date), FFmtSettings);
}

QString Ti18n::FullName(const QString& AFirst, const QString& ALast) {
  // When every letter is Hangul or Han, ALast comes before AFirst with no blank between them.
  if (WrittenInHangulOrHan(AFirst + ALast)) return ALast + AFirst;
  // If one part is empty, no lone blank is added.
  if (AFirst.isEmpty() || ALast.isEmpty()) return AFirst + ALast;
  return AFirst + QLatin1Char(' ') + ALast;
}

QString Ti18n::Tr(const char* AEnglish) const {
  return FTranslator.Literal(QString::fromUtf8(AEnglish));
}

QString Ti18n::GenderStr(int AGender) const {
  return AGender == 0 ? Tr("Female") : AGender == 1 ? Tr("Male") : QString();
}

QString Ti18n::DiabetesTypeStr(int DiabetesType) const {
  return DiabetesType == 0 ? Tr("Insulin-Dependent") : DiabetesType == 1 ? Tr("Other") : QString();
}

QString Ti18n::GlucoseEventStr(int AEvent) const {
  // The priority is pre-meal, then post-meal, then control solution, so an event with both 16 and
  // 2 shows as pre-meal.
  const TGlucoseEventSet flags = TGlucoseEventHelper::ToSet(AEvent);
  if (TGlucoseEventHelper::Contains(flags, gePreMeal)) return EventPreMealStr();
  if (TGlucoseEventHelper::Contains(flags, gePostMeal)) return EventPostMealStr();
  if (TGlucoseEventHelper::Contains(flags, geControlSolution)) return EventCsStr();
  return QString();
}

QString Ti18n::GetAnalyserRowStr(TAnalyserRow AIndex) const {
  switch (AIndex) {
    case TAnalyserRow::arPreMeal:
      return Tr("Pre-meal");
    case TAnalyserRow::arPostMeal:
      return Tr("Post-meal");
    case TAnalyserRow::arOther:
      return Tr("Other");
    case TAnalyserRow::arTotal:
      return Tr("Total");
  }
  return QString();
}

QString Ti18n::GetPeriodTypeStr(TPeriodType AIndex) const {
  return AIndex == TPeriodType::awTotal ? Tr("Total") : Tr("Graph");
}

QString Ti18n::HypoFilterFmt() const {
  // "%%s" comes out as "%s", so the result is itself a format for the limit. In English it reads
  // "Hypo ( Glucose < %s)".
  return Format(QStringLiteral("%s ( %s < %%s)"), {Tr("Hypo"), Tr("Glucose")});
}

QString Ti18n::HyperFilterFmt() const {
  return Format(QStringLiteral("%s ( %s > %%s)"), {Tr("Hyper"), Tr("Glucose")});
}

QString Ti18n::EventPreMealStr() const {
  return Tr("Pre-meal");
}
QString Ti18n::EventPostMealStr() const {
  return Tr("Post-meal");
}
QString Ti18n::HypoStr() const {
  return Tr("Hypo");
}
QString Ti18n::HyperStr() const {
  return Tr("Hyper");
}
QString Ti18n::OtherStr() const {
  return Tr("Other");
}
QString Ti18n::TotalStr() const {
  return Tr("Total");
}
QString Ti18n::TargetStr() const {
  return Tr("Target");
}
QString Ti18n::GenderLabel() const {
  return Tr("Gender");
}
QString Ti18n::LastUpdateStr() const {
  return Tr("Last update");
}

QString Ti18n::PDFExportFontName() {
  // The font is chosen from the current language code. Languages without a font of their own get
  // DefaultFontName.
  switch (CurrentI18nCode()) {
    case icKorean:
      return QStringLiteral("Gulim");
    case icChinese:
      return QStringLiteral("SimSun");
    case icItalian:
      return QStringLiteral("Arial");
    default:
      return DefaultFontName();
  }
}

QString Ti18n::FontName() {
  switch (CurrentI18nCode()) {
    case icKorean:
      return QStringLiteral("나눔고딕");
    case icChinese:
      return QStringLiteral("SimSun");
    case icFinnish:
    case icSwedish:
      return QStringLiteral("Segoe UI");
    case icItalian:
      return QStringLiteral("Arial");
    default:
      return DefaultFontName();
  }
}
