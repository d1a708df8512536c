#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/Types.h"
#include "viewmodel/CloseTimer.h"
#include "viewmodel/VmCommon.h"

// The download dialog's phases, each with the status line its view shows. A download ends
// stored (finished), cut off (broken), or shown without being stored (unstored).
enum class TDownloadPhase { dpDownload, dpConvert, dpFinished, dpBroken, dpUnstored };

// Drives the download progress dialog from the two progress events of the main view model: a
// download announcing its total shows the dialog, the conversion steps fill the bar again, and
// the dialog closes itself a moment after the last step. A download cut off, or one whose
// readings are only shown, says so and waits for the user to close it. The dialog's state lives
// here, so the view only draws it.
class TvmDeviceDownloadMgrDlg : public Tvm {
 public:
  // AOpen shows the dialog (without making it modal); ATimer closes it once finished.
  explicit TvmDeviceDownloadMgrDlg(std::function<void()> AOpen,
                                   std::unique_ptr<ICloseTimer> ATimer = CreateCloseTimer());

  // The last progress payload of either event.
  bool GetTotal() const { return FInfo.Total; }
  std::int64_t GetValue() const { return FInfo.Value; }

  TDownloadPhase Phase() const { return FPhase; }
  // The English status text of the phase; the view translates it.
  QString StatusText() const;
  int Maximum() const { return FMaximum; }
  int Position() const { return FPosition; }
  bool CloseEnabled() const { return FPhase != TDownloadPhase::dpFinished; }
  bool Shown() const { return FShown; }
  bool CloseTimerActive() const { return FTimer->Active(); }

  // The view was hidden (its Close button, the close box): the transfer itself goes on.
  void Hidden();

  // Set by the view: redraw after a step; hide the window (the timer elapsed).
  std::function<void()> OnDeviceDownloadMeasure;
  std::function<void()> OnDeviceDataConvert;
  std::function<void()> OnClose;
  // Redraw after a download ended other than by its last step.
  std::function<void()> OnStatusChanged;

  static constexpr char DownloadingText[] = "Downloading data from connected device...";
  static constexpr char ConvertingText[] = "Download data synchronization to database...";
  static constexpr char FinishedText[] = "Synchronization finished.";
  static constexpr char BrokenText[] =
      "The meter was disconnected. Nothing of the interrupted transfer was stored.";
  static constexpr char UnstoredText[] =
      "The readings are shown but not stored until a user is chosen for this meter.";

 private:
  void DownloadMeasure();
  void DataConvert();
  void DownloadBroken();
  void ShownUnstored();
  void Ended(TDownloadPhase APhase);
  void Restart(TDownloadPhase APhase);
  void Step();
  void CloseTimerElapsed();
  static void Run(const std::function<void()>& ACallback);

  std::function<void()> FOpen;
  std::unique_ptr<ICloseTimer> FTimer;
  TProgressInfo FInfo;
  TDownloadPhase FPhase = TDownloadPhase::dpDownload;
  int FMaximum = 0;
  int FPosition = 0;
  bool FShown = false;
};
