#pragma once

#include <QString>
#include <functional>

#include "foundation/Object.h"

// The dialog after a file was written ("enFileWorkCompleteDlgOpen" with the file's name): open
// the file, or show it in its folder.
class TvmFileWorkCompleteDlg : public TObject {
 public:
  using TShellCall = std::function<bool(const QString& AFile)>;

  // AShellOpen opens a file with the desktop's program for it; AExplorerSelect shows it in its
  // folder.
  TvmFileWorkCompleteDlg(TShellCall AShellOpen, TShellCall AExplorerSelect);

  // Shows the dialog modally. Set by the view layer.
  std::function<void()> OnDialogOpen;

  QString FileName() const { return FFileName; }
  // Whatever the desktop does with the file, the dialog closes: the answer is not examined.
  void Open() const { FShellOpen(FFileName); }
  void OpenFolder() const { FExplorerSelect(FFileName); }

 private:
  TShellCall FShellOpen;
  TShellCall FExplorerSelect;
  QString FFileName;
};
