/*
 * Keeps the report's header and footer sentences in step with the option row and the picture files
 * of the data folder. Each band pairs a user file with a default file, and the user file is used
 * whenever it exists. HeadFootDataAssign loads the settings text and the pictures into both
 * sentences. The reset methods change only the sentences in memory. HeadFootDataStore writes
 * pictures and settings back after an OK, and the router handler reloads the stored state before
 * the editor is shown.
 */
#include "viewmodel/BgImgDlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "foundation/Log.h"
#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/BitmapHelper.h"
#include "model/DB.h"
#include "model/SaveFile.h"

namespace {

// A missing size function, or a file it cannot read, gives the default QSize of -1 by -1; both
// sides are clamped to 0, so the sentence starts 0 by 0.
TBgImgSentence SizedLike(const TvmBgImgDlg::TImageFileSize& AImageFileSize, const QString& AFile) {
  const QSize size = AImageFileSize ? AImageFileSize(AFile) : QSize();
  return TBgImgSentence(std::max(0, size.width()), std::max(0, size.height()));
}

}  // namespace

TvmBgImgDlg::TvmBgImgDlg(const QString& ADataFolder, const TImageFileSize& AImageFileSize)
    : FHeadFiles{QDir(ADataFolder).filePath(QStringLiteral("Header.bmp")),
                 QDir(ADataFolder).filePath(QStringLiteral("HeaderDefault.bmp"))},
      FFootFiles{QDir(ADataFolder).filePath(QStringLiteral("Footer.bmp")),
                 QDir(ADataFolder).filePath(QStringLiteral("FooterDefault.bmp"))},
      FHead(SizedLike(AImageFileSize, ImgFileName(FHeadFiles))),
      FFoot(SizedLike(AImageFileSize, ImgFileName(FFootFiles))) {
  Router().On(QLatin1String(RouterKey::enHeadFootSettingDlgOpen), [this] {
    HeadFootDataAssign(QString());
    // The result is true only when OnDialogOpen is set and returns true, so an unset callback
    // counts as a cancel and reloads the stored state.
    if (OnDialogOpen && OnDialogOpen()) return true;
    // The editor changed the pictures the report prints: a cancelled edit takes back the stored
    // ones.
    HeadFootDataAssign(QString());
    return false;
  });
}

QString TvmBgImgDlg::ImgFileName(const TBand& ABand) const {
  return QFileInfo::exists(ABand.UserFile) ? ABand.UserFile : ABand.DefaultFile;
}

QString TvmBgImgDlg::HeaderImgFileName() const {
  return ImgFileName(FHeadFiles);
}

QString TvmBgImgDlg::FooterImgFileName() const {
  return ImgFileName(FFootFiles);
}

void TvmBgImgDlg::SettingsAssign(TBgImgSentence& ASentence, const QString& AStored,
                                 const QString& ADefault) {
  // An empty stored text means nothing was saved yet, so the defaults go in without an attempt to
  // parse it.
  if (AStored.isEmpty()) {
    ASentence.SetPreference(ADefault);
    return;
  }
  try {
    ASentence.SetPreference(AStored);
  } catch (const Exception& e) {
    // A damaged settings text must not keep the report or the editor from opening.
    Log().Error(QStringLiteral("%s: %s"), {ASentence.ClassName(), e.Message()});
    ASentence.SetPreference(ADefault);
  }
}

void TvmBgImgDlg::HeadFootDataAssign(const QString& ADefaultFooterSentence) {
  SettingsAssign(FHead, DB().Option().HeadSettings(), HeaderDefaultSettings());
  SettingsAssign(FFoot, DB().Option().FootSettings(), FooterDefaultSettings());
  // This runs after both settings are loaded, so it acts on the footer as loaded; an empty
  // argument, which the router handler passes, leaves the footer untouched.
  if (!ADefaultFooterSentence.isEmpty()) FFoot.DefaultValueAssign(ADefaultFooterSentence);
  // The file is chosen again at each call, so a user picture added or removed since construction
  // is picked up here.
  FHead.BgBmpAssign(HeaderImgFileName());
  FFoot.BgBmpAssign(FooterImgFileName());
}

void TvmBgImgDlg::ResetDefault(TBgImgSentence& ASentence, const TBand& ABand,
                               const QString& ADefault) {
  ASentence.BgBmpAssign(ABand.DefaultFile);
  ASentence.SetPreference(ADefault);
}

void TvmBgImgDlg::HeadResetDefault() {
  ResetDefault(FHead, FHeadFiles, HeaderDefaultSettings());
}

void TvmBgImgDlg::FootResetDefault() {
  ResetDefault(FFoot, FFootFiles, FooterDefaultSettings());
}

void TvmBgImgDlg::Store(const TBgImgSentence& ASentence, const TBand& ABand) const {
  // Only an image background has a picture to keep; for any other kind, both of the band's files
  // stay as they are.
  if (ASentence.GetBackgroundKind() != TBackgroundKind::bkImage) return;
  // A picture that is byte-equal to the default needs no user copy, so the user file is deleted
  // and ImgFileName falls back to the default. When the default file is missing, no comparison is
  // made and the picture is saved.
  if (QFileInfo::exists(ABand.DefaultFile) &&
      ASentence.BgImgBytes() == FileBytes(ABand.DefaultFile)) {
    if (QFileInfo::exists(ABand.UserFile) && !QFile::remove(ABand.UserFile))
      throw EFileWrite(QStringLiteral("The file \"%1\" cannot be removed")
                           .arg(QDir::toNativeSeparators(ABand.UserFile)));
    return;
  }
  ASentence.BgBmpSaveToFile(ABand.UserFile);
}

void TvmBgImgDlg::HeadFootDataStore() {
  Store(FHead, FHeadFiles);
  Store(FFoot, FFootFiles);
  // Both pictures are handled before the settings, so an exception from Store leaves the option
  // row unchanged.
  DB().Option().SetHeadSettings(FHead.GetPreference());
  DB().Option().SetFootSettings(FFoot.GetPreference());
  DB().OptionUpdate();
}
