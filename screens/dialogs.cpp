// The device dialogs, the preferences and the about dialog, in the states a user meets them.

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>

#include "Shots.h"
#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "foundation/Types.h"
#include "view/device/DeviceDownloadMgrDlg.h"
#include "view/device/DeviceWriteDateDlg.h"
#include "view/device/DeviceWriteIDDlg.h"
#include "view/main/AboutDlg.h"
#include "view/main/PreferencesDlg.h"

namespace {

// Sends AKey through the router with no payload, so whatever listens for it reacts as it would to
// the program's own notice.
void Notify(const char* AKey) {
  Router().Notify(QLatin1String(AKey));
}

// With ATotal, AValue is the count of readings to come (10 in every shot here); without it, AValue
// is the index of the reading just handled, counted from 0.
void Progress(const char* AKey, bool ATotal, int AValue) {
  Router().Notify(QLatin1String(AKey), TProgressInfo::Create(ATotal, AValue));
}

// A download of ten readings, stopped after ADownloaded of them, then ACONVERTED converted
// (negative: not yet converting).
QWidget* Download(TShotContext& AContext, int ADownloaded, int AConverted) {
  // The view model is shared and outlives each dialog, so it is set back to hidden before a new
  // dialog is made over it.
  GenericClassList().Get<TvmDeviceDownloadMgrDlg>().Hidden();
  auto* dialog = AContext.Own(std::make_unique<TvDeviceDownloadMgrDlg>());
  Progress(RouterKey::enDeviceDownloadMeasure, true, 10);
  // Indices 0 to ADownloaded-1 are sent: with 4, the bar stands at the fourth of ten readings.
  for (int i = 0; i < ADownloaded; ++i) Progress(RouterKey::enDeviceDownloadMeasure, false, i);
  // A negative AConverted skips the conversion stage entirely, while 0 starts it without any step
  // done.
  if (AConverted >= 0) Progress(RouterKey::enDeviceDataConvert, true, 10);
  for (int i = 0; i < AConverted; ++i) Progress(RouterKey::enDeviceDataConvert, false, i);
  return dialog;
}

// Four of ten readings downloaded, conversion not yet begun.
const TShotRegistrar downloading("TvDeviceDownloadMgrDlg-download",
                                 [](TShotContext& AContext) { return Download(AContext, 4, -1); });
// All ten downloaded and six of them converted.
const TShotRegistrar converting("TvDeviceDownloadMgrDlg-conversion",
                                [](TShotContext& AContext) { return Download(AContext, 10, 6); });
const TShotRegistrar finished("TvDeviceDownloadMgrDlg-finished",
                              [](TShotContext& AContext) { return Download(AContext, 10, 10); });
const TShotRegistrar disconnected("TvDeviceDownloadMgrDlg-disconnected",
                                  [](TShotContext& AContext) {
                                    // The broken notice comes after four readings, so the dialog
                                    // shows a download cut off partway.
                                    QWidget* dialog = Download(AContext, 4, -1);
                                    Notify(RouterKey::enDeviceDownloadBroken);
                                    return dialog;
                                  });

const TShotRegistrar idBefore("TvDeviceWriteIDDlg-before", [](TShotContext& AContext) {
  return AContext.Own(std::make_unique<TvDeviceWriteIDDlg>());
});
const TShotRegistrar idAfter("TvDeviceWriteIDDlg-after", [](TShotContext& AContext) {
  auto* dialog = AContext.Own(std::make_unique<TvDeviceWriteIDDlg>());
  // The ID notice is sent first and the date notice after it.
  Notify(RouterKey::enDeviceWriteID);
  Notify(RouterKey::enDeviceWriteDate);
  return dialog;
});

const TShotRegistrar dateBefore("TvDeviceWriteDateDlg-before", [](TShotContext& AContext) {
  return AContext.Own(std::make_unique<TvDeviceWriteDateDlg>());
});
const TShotRegistrar dateAfter("TvDeviceWriteDateDlg-after", [](TShotContext& AContext) {
  auto* dialog = AContext.Own(std::make_unique<TvDeviceWriteDateDlg>());
  Notify(RouterKey::enDeviceWriteDate);
  return dialog;
});

// Types AText into AEdit key by key, as a user does.
void Type(QLineEdit& AEdit, const QString& AText) {
  // Each character goes in as its own key press, with key code 0 and the character as its text, so
  // the edit's input handling runs as for typing, which setText would bypass; no key release is
  // sent.
  for (const QChar c : AText) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(&AEdit, &press);
  }
}

// APage is the object name of a tab sheet inside the dialog's PageControl.
TvPreferencesDlg* Preferences(TShotContext& AContext, const char* APage) {
  auto* dialog = AContext.Own(std::make_unique<TvPreferencesDlg>());
  auto* pages = dialog->findChild<QTabWidget*>(QStringLiteral("PageControl"));
  pages->setCurrentWidget(dialog->findChild<QWidget*>(QLatin1String(APage)));
  return dialog;
}

// The found edit is dereferenced, so AName must name a QLineEdit inside ADialog.
QLineEdit& Edit(const QWidget& ADialog, const char* AName) {
  return *ADialog.findChild<QLineEdit*>(QLatin1String(AName));
}

const TShotRegistrar glucose("TvPreferencesDlg-glucose", [](TShotContext& AContext) {
  return Preferences(AContext, "TabSheetGlucose");
});
const TShotRegistrar glucoseInvalid("TvPreferencesDlg-glucose-invalid", [](TShotContext& AContext) {
  TvPreferencesDlg* dialog = Preferences(AContext, "TabSheetGlucose");
  // An emptied target is invalid in both units; "7" would pass as 7.0 where mmol/L is forced.
  QLineEdit& hypo = Edit(*dialog, "EditHypo");
  // The user empties the field of the dialog on screen: showing it fills the fields anew.
  dialog->show();
  // Runs the posted events of the showing, so the fields are filled before the edit is emptied.
  QCoreApplication::sendPostedEvents();
  // Selecting everything and then pressing Backspace clears the whole field through the key
  // handling a user's erase goes through.
  hypo.selectAll();
  QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QCoreApplication::sendEvent(&hypo, &erase);
  return dialog;
});
const TShotRegistrar localization("TvPreferencesDlg-localization", [](TShotContext& AContext) {
  return Preferences(AContext, "TabSheetLocalization");
});
const TShotRegistrar accountInvalid("TvPreferencesDlg-account-invalid", [](TShotContext& AContext) {
  TvPreferencesDlg* dialog = Preferences(AContext, "TabSheetAccount");
  // click() rather than setChecked, so the handlers connected to the click run as well.
  dialog->findChild<QCheckBox*>(QStringLiteral("CheckBoxPass"))->click();
  // The two entries differ, so the account page meets a password and a repetition that do not
  // match.
  Type(Edit(*dialog, "EditPw"), QStringLiteral("kivra"));
  Type(Edit(*dialog, "EditPwRe"), QStringLiteral("kivar"));
  return dialog;
});
const TShotRegistrar graph("TvPreferencesDlg-graph", [](TShotContext& AContext) {
  return Preferences(AContext, "TabSheetLayout");
});

const TShotRegistrar about("TvAboutDlg", [](TShotContext& AContext) {
  return AContext.Own(std::make_unique<TvAboutDlg>());
});

}  // namespace
