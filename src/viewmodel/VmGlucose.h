#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "foundation/DateTime.h"
#include "model/DBRecords.h"
#include "model/GlucoseAdapter.h"
#include "viewmodel/VmCommon.h"

// The base of every view model that shows one reading set (logbook, chart, analysis, report):
// the current reading source, the user it belongs to, and the target range that applies to it.
// All of them follow the same router events and so always show the same set.
//
// The target range of a set is the range shown beside it: the user's for stored data, the
// options' for meter data. It is taken anew whenever either may have changed (a user stored, the
// preferences or the target-range dialog confirmed), so that the logbook, the chart and the
// analysis never judge one reading by two ranges.
class TvmGlucose : public TvmHasOption {
 public:
  TvmGlucose();
  ~TvmGlucose() override;
  TvmGlucose(const TvmGlucose&) = delete;
  TvmGlucose& operator=(const TvmGlucose&) = delete;

  // Set by the view; each may stay unset.
  std::function<void()> OnValueAssigned;
  std::function<void()> OnUserUpdated;
  std::function<void()> OnPereferencesTargetGlucoseChagned;

  // Readings, by index 0 .. GetCount() - 1. No set yet reads as an empty one. Inline: the pages
  // read every reading of a set on each new set.
  int GetCount() const { return FGlucose ? FGlucose->GetCount() : 0; }
  int GetValue(int AIndex) const { return FGlucose->GetValue(AIndex); }
  int GetEvent(int AIndex) const { return FGlucose->GetEvent(AIndex); }
  TDateTime GetDateTime(int AIndex) const { return FGlucose->GetDateTime(AIndex); }
  // The reading's day at 00:00.
  TDateTime GetDate(int AIndex) const { return GetDateTime(AIndex).DateOf(); }
  // The stored date text, unchanged.
  QString GetDateTimeStr(int AIndex) const;
  // Date and time in the localisation service's date (time) format.
  QString GetDateStr(int AIndex) const;
  QString GetTimeStr(int AIndex) const;
  QString GetEventStr(int AIndex) const;
  // In the display unit, "Lo" and "Hi" outside the displayable range.
  QString GetValueStr(int AIndex) const;

  // A mg/dL value in the display unit: the integer text, or one decimal in mmol/L; empty for a
  // unit the program lacks.
  QString CvrtValue(int AValue) const;
  // The same with "Lo" and "Hi".
  QString CvrtValueStr(int AValue) const;
  // A figure in mg/dL (an average, a deviation) with one decimal in the display unit.
  QString CvrtValue(float AValue) const;
  // The integer forms over a text; raise EConvertError when it is not an integer.
  QString CvrtValue(const QString& AValue) const;
  QString CvrtValueStr(const QString& AValue) const;

  // The limit shown beside the set: the stored user's for stored data, else the options'.
  QString GetHypoStr() const;
  QString GetHyperStr() const;
  void TagetGlucoseAssign(int AHypo, int AHyper);
  // The target range of the current set in mg/dL; 0 until a set arrives.
  int Hypo() const { return FHypo; }
  int Hyper() const { return FHyper; }
  // The range readings are classed by, in mg/dL, with both limits inside. In mmol/L a value is
  // judged as it is shown: every value that shows as a limit's one-decimal text counts as that
  // limit, as the logbook's colours and filters (which match the shown texts) count it.
  struct TJudgedRange {
    int Hypo;
    int Hyper;
  };
  TJudgedRange JudgedRange() const;
  // The top of the displayable range in the display unit.
  float GetGlucoseMax() const;
  bool GlucosesAssigned() const { return FGlucose != nullptr; }
  bool GlucosesFromUser() const;

  const IGlucoseAdaterPtr& Glucose() const { return FGlucose; }
  // The user of the last "enUserAssigned" or "enUserUpdated" (without readings), or nullptr.
  const TUser* User() const { return FUser.get(); }
  void UserDestroy();

  // The recalculation hook, then the view's value callback.
  void OnValueAssignedExcute();

 protected:
  // The period text of a set without readings, in the analysis and the report alike.
  static inline const QString NoPeriodStr = QStringLiteral("-");

  virtual void BeforeOnValueUpdated() {}
  TUser* HeldUser() const { return FUser.get(); }

 private:
  void UserLoad(int AUserID);
  // The range of the current set from where it is kept: the held user or the option row.
  void RangeOfSetAssign();
  QString LimitStr(bool AHyper) const;

  IGlucoseAdaterPtr FGlucose;
  std::unique_ptr<TUser> FUser;
  int FHypo = 0;
  int FHyper = 0;
};
