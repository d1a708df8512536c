/*
 * Registers the handler that takes the written file's name from the router request and then shows
 * the dialog, if the view layer has set one.
 */
#include "viewmodel/FileWorkCompleteDlg.h"

#include "foundation/RouterKeys.h"
#include "foundation/Services.h"

TvmFileWorkCompleteDlg::TvmFileWorkCompleteDlg(TShellCall AShellOpen, TShellCall AExplorerSelect)
    : FShellOpen(std::move(AShellOpen)), FExplorerSelect(std::move(AExplorerSelect)) {
  Router().On(QLatin1String(RouterKey::enFileWorkCompleteDlgOpen), [this] {
    FFileName = Router().GetValue<QString>();
    if (OnDialogOpen) OnDialogOpen();
  });
}
