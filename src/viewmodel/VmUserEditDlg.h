#pragma once

#include <QString>
#include <functional>

#include "model/DBRecords.h"
#include "viewmodel/VmUser.h"

// The user dialog's view model: answers "enUserEditDlgOpen" and "enUserEditHypoHyperDlgOpen".
// The dialog edits a copy of the asked record (with its devices, without its readings); OK stores
// the copy and hands it back into the asked record, Cancel leaves that record as it was.
class TvmUserEditDlg : public TvmUser {
 public:
  TvmUserEditDlg();

  // The longest texts the dialog takes: names of any real length, and the longest address mail
  // can deliver. Longer text only ever came from a paste, and made every page showing it wide.
  static constexpr int MaxNameLength = 50;
  static constexpr int MaxEmailLength = 254;

  // Show the dialog modally, the second with the focus in the hypo field; true when it ended with
  // OK. Set by the view layer; while unset the requests answer False.
  std::function<bool()> OnCreateNewUser;
  std::function<bool()> OnEditTargetGlucose;

  // Takes every stored device and a copy of the request's record.
  void LoadUserAndDeviceList();
  // True when no stored device carries the identifier code of the user's device AIndex.
  bool DeviceIsNew(int AIndex) const;
  bool GlucoseUnitIsInteger() const;
  static bool HeightUnitIsInteger(int AValue);
  static bool WeightUnitIsInteger(int AValue);
  // A height or weight above zero: digits, and in a unit that is not whole one separator ("." or
  // ",") with digits on either side or both.
  static bool BodyValueIsValid(const QString& AValue, bool AInteger);
  // True when the text reads as a limit in the option's glucose unit that the chart can show.
  bool LimitIsValid(const QString& AValue) const;
  // False when both read as limits and the low one is not below the high one.
  bool LimitsInOrder(const QString& AHypo, const QString& AHyper) const;
  // Writes each limit only when its text differs from the one the dialog was given: the shown
  // mmol/L text has one decimal, so writing it back unchanged could move the stored value. A text
  // that is not a number in the unit raises EConvertError and changes neither limit.
  void LimitsAssign(const QString& AHypo, const QString& AHyper);
  // Stores the edited user with its devices, hands it back to the asker and notifies
  // "enUserUpdated".
  void Update();
  void DevicesDestory();

 private:
  bool Request(const std::function<bool()>& AOpen);

  TObjectList<TDevice> FDevices;
  TUserPtr FAsked;
  QString FHypoShown;
  QString FHyperShown;
};
