#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "foundation/MsgRouter.h"
#include "foundation/Object.h"
#include "model/DBRecords.h"
#include "model/LocaleFormat.h"
#include "model/Preference.h"

// The base of every view model: one shared instance, telling its views about changes through
// callbacks that the views set.
class Tvm : public TObject {
 public:
  ~Tvm() override;

  // Called, when set, after the user-interface language changed.
  std::function<void()> OnLangChange;

 protected:
  // Asks the base to follow "enLanguageChanged": the main view model alone does.
  struct TFollowLanguage {};
  // Asks a base to subscribe nothing: the view model subscribes only its own keys.
  struct TOwnKeysOnly {};

  // A view model that follows no language change; its OnLangChange is never called.
  Tvm() = default;
  explicit Tvm(TFollowLanguage);

  // Subscribes AHandler to each key for the life of this view model: one freed while the router
  // lives leaves no handler behind that would reach it.
  void Subscribe(std::initializer_list<const char*> AKeys, std::function<void()> AHandler);
  // Answers the request AKey for the life of this view model.
  void Answer(const char* AKey, std::function<bool()> AFunc);

 private:
  std::vector<std::pair<QString, TProc>> FSubscriptions;
  std::vector<QString> FRequests;
};

// A view model of the program's settings: typed access to the option row of the database service
// and to the chart preferences, and the views' reaction to a change of the preferences.
class TvmHasOption : public Tvm {
 public:
  // Follows "enPreferencesChanged".
  TvmHasOption();

  // Called, when set, after the preferences changed.
  std::function<void()> OnPreferencesChanged;

  // 0 mg/dL, 1 mmol/L.
  int GlucoseUnit() const;
  void SetGlucoseUnit(int AValue);
  QString GlucoseUnitStr() const;
  // The hypo and hyper limits in the current unit; the option row keeps whole mg/dL. A text that
  // is not a number in the unit raises and changes nothing; a unit the program lacks reads ''
  // and stores the default limit.
  QString HypoStr() const;
  void SetHypoStr(const QString& AValue);
  QString HyperStr() const;
  void SetHyperStr(const QString& AValue);
  // The language as a Windows locale identifier.
  std::uint32_t Language() const;
  // Stores and writes the language at once and notifies "enLanguageChanged", unless it is the
  // language already set.
  void SetLanguageStr(std::uint32_t AValue);
  int DateFmt() const;
  void SetDateFmt(int AValue);
  int GlucoseCntPerPeriod() const;
  void SetGlucoseCntPerPeriod(int AValue);
  QString Password() const;
  void SetPassword(const QString& AValue);
  bool PasswordUse() const;
  void SetPasswordUse(bool AValue);
  QString Addr() const;
  void SetAddr(const QString& AValue);
  TLocaleFormat FmtSettings() const;
  int UsersSortBy() const;
  void SetUsersSortBy(int AValue);
  bool XAxisAutorange() const;
  void SetXAxisAutorange(bool AValue);
  TChartLayout ChartLayout() const;
  void SetChartLayout(TChartLayout AValue);

  // The option row itself, for the settings without a property.
  TOption& Option() const;

 protected:
  // Without "enPreferencesChanged".
  explicit TvmHasOption(TOwnKeysOnly) {}

  // A limit of whole mg/dL as text in the current unit, and back.
  QString LimitStr(int AmgdL) const;
  int LimitFromStr(const QString& AValue, int ADefault) const;
};
