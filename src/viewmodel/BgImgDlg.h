#pragma once

#include <QSize>
#include <QString>
#include <functional>

#include "foundation/Object.h"
#include "model/BgImgSentence.h"

// The report's header and footer pictures with their settings, and the editor that composes
// them (the request "enHeadFootSettingDlgOpen"; after Cancel the pictures are the stored ones
// again). The pictures live in the data folder: the user's "Header.bmp" and "Footer.bmp" when
// present, else the shipped defaults.
class TvmBgImgDlg : public TObject {
 public:
  // The width and height of the picture in a file; an empty size when it is missing or
  // unreadable.
  using TImageFileSize = std::function<QSize(const QString& AFileName)>;

  // ADataFolder holds the pictures. The plain colour backgrounds take the size of the header and
  // footer pictures present now.
  TvmBgImgDlg(const QString& ADataFolder, const TImageFileSize& AImageFileSize);

  // Shows the editor modally; True when it ended with OK. Set by the view layer.
  std::function<bool()> OnDialogOpen;

  QString HeaderImgFileName() const;
  QString FooterImgFileName() const;

  // Loads the stored settings and pictures into both sentences. A settings text in the option
  // row that cannot be read gives the defaults. A non-empty ADefaultFooterSentence becomes the
  // footer's default sentence.
  void HeadFootDataAssign(const QString& ADefaultFooterSentence);
  // Puts the default picture and settings into the sentence; the user's picture file goes only
  // when the edit is stored (HeadFootDataStore), so a cancelled editor keeps it.
  void HeadResetDefault();
  void FootResetDefault();
  // Stores what the editor left after OK: each picture replaces the user's file whole (a
  // default picture removes it), and the settings go to the option row.
  void HeadFootDataStore();

  // The composed pictures' state, drawn by the report and the editor.
  TBgImgSentence& Head() { return FHead; }
  TBgImgSentence& Foot() { return FFoot; }

 private:
  struct TBand {
    QString UserFile;
    QString DefaultFile;
  };
  QString ImgFileName(const TBand& ABand) const;
  void SettingsAssign(TBgImgSentence& ASentence, const QString& AStored, const QString& ADefault);
  void ResetDefault(TBgImgSentence& ASentence, const TBand& ABand, const QString& ADefault);
  void Store(const TBgImgSentence& ASentence, const TBand& ABand) const;

  TBand FHeadFiles;
  TBand FFootFiles;
  TBgImgSentence FHead;
  TBgImgSentence FFoot;
};
