#pragma once

#include <QString>
#include <functional>

#include "viewmodel/VmCommon.h"
#include "viewmodel/VmMain.h"

// The maker's home page, behind the About dialog's link label (which stays hidden).
inline constexpr char QelMakerHomeAddress[] = "https://www.example.org/velto";

// The About dialog's view model: the About button's event opens the dialog, which shows the
// program's version.
class TvmAbout : public Tvm {
 public:
  // AOpen shows a new About dialog modally.
  TvmAbout(std::function<void()> AOpen, TUrlOpener AOpenUrl);

  // The program's version, for example "1.4.2.60".
  static QString GetVesion();
  void QelHomeOpen() const;

 private:
  std::function<void()> FOpen;
  TUrlOpener FOpenUrl;
};
