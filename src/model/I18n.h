#pragma once

#include <QString>
#include <functional>

#include "foundation/DateTime.h"
#include "foundation/MsgRouter.h"
#include "foundation/Object.h"
#include "model/GlucoseAnalyser.h"
#include "model/I18nCatalogue.h"
#include "model/LocaleFormat.h"

// The localisation service: owns the localizer that every translator uses, keeps the format
// settings of the current language, and hands out translated texts, dates and names.
class Ti18n : public TObject {
 public:
  // Reads the catalogue "i18n.dat" of AFolder and the language and date format of the database
  // service's option row; follows "enLanguageChanged" while it lives. Becomes the process's
  // localisation service (i18n()) until it is destroyed.
  explicit Ti18n(const QString& AFolder);
  ~Ti18n() override;
  Ti18n(const Ti18n&) = delete;
  Ti18n& operator=(const Ti18n&) = delete;

  const TLocalizer& Localizer() const { return FLocalizer; }
  // Takes the option row's language and date format again.
  void LocalInfosAssign();

  // The language of the user's desktop (a name no language matches gives English); it also
  // becomes the current language index.
  static int SystemI18nLocalCode();
  // Where SystemI18nLocalCode reads the desktop's culture name ("ko_KR", "C", ...); an empty
  // function restores the desktop's own (tests).
  static void SetSystemCultureName(std::function<QString()> ASource);

  QString DateStr(const QString& ISO_6801_Date) const;
  QString DateStr(TDateTime ADate) const;
  QString TimeStr(const QString& ISO_6801_Date) const;
  QString DateFmt() const { return FFmtSettings.ShortDateFormat; }
  void SetDateFmt(const QString& AValue) { FFmtSettings.ShortDateFormat = AValue; }
  QString TimeFmt() const { return FFmtSettings.ShortTimeFormat; }
  QChar DecimalSeparator() const { return FFmtSettings.DecimalSeparator; }
  const TLocaleFormat& FmtSettings() const { return FFmtSettings; }

  // Given (first) and family (last) name as the name's own script writes them, whatever the
  // program's language: a Hangul or Han name family name first with nothing between, any other
  // given name first and parted by one blank.
  static QString FullName(const QString& AFirst, const QString& ALast);
  QString GenderStr(int AGender) const;
  QString DiabetesTypeStr(int DiabetesType) const;
  QString GlucoseEventStr(int AEvent) const;
  QString GetAnalyserRowStr(TAnalyserRow AIndex) const;
  QString GetPeriodTypeStr(TPeriodType AIndex) const;
  QString HypoFilterFmt() const;
  QString HyperFilterFmt() const;
  QString EventPreMealStr() const;
  QString EventPostMealStr() const;
  static QString EventCsStr() { return QStringLiteral("CS"); }
  QString HypoStr() const;
  QString HyperStr() const;
  QString OtherStr() const;
  QString TotalStr() const;
  QString TargetStr() const;
  QString GenderLabel() const;
  QString LastUpdateStr() const;
  static QString PDFExportFontName();
  static QString FontName();

  // The translator section of the service's own literals.
  static constexpr char TranslatorName[] = "Ti18n";

 private:
  QString Tr(const char* AEnglish) const;

  TLocalizer FLocalizer;
  TTranslator FTranslator;
  TLocaleFormat FFmtSettings;
  TProc FLanguageChanged;
};

// The localisation service of the process. Raises when there is none.
Ti18n& i18n();
// The current language index of the process (0 until a service or SystemI18nLocalCode sets it).
int CurrentI18nCode();
// The format settings of the current localisation service; English when none exists.
const TLocaleFormat& CurrentLocaleFormat();
// The font the platform uses for dialogs, the default of FontName and PDFExportFontName.
QString DefaultFontName();
