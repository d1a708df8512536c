/*
 * Opens the About dialog when the router's About event arrives, reports the program's version and
 * hands the maker's home address to the injected URL opener.
 */
#include "viewmodel/VmAbout.h"

#include "foundation/RouterKeys.h"
#include "platform/ShellUtils.h"

TvmAbout::TvmAbout(std::function<void()> AOpen, TUrlOpener AOpenUrl)
    : FOpen(std::move(AOpen)), FOpenUrl(std::move(AOpenUrl)) {
  Subscribe({RouterKey::id_open_about_dlg}, [this] {
    if (FOpen) FOpen();
  });
}

QString TvmAbout::GetVesion() {
  return GetFileVersionStr();
}

void TvmAbout::QelHomeOpen() const {
  if (FOpenUrl) FOpenUrl(QLatin1String(QelMakerHomeAddress));
}
