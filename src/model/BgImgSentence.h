#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

#include "foundation/Colors.h"
#include "foundation/Exceptions.h"
#include "foundation/Object.h"
#include "foundation/StringList.h"

TK_DECLARE_EXCEPTION(EBgImgSentence, Exception);
TK_DECLARE_EXCEPTION(EPreferenceKeyNotExists, EBgImgSentence);

enum class TBackgroundKind : std::uint8_t { bkImage, bkColor };
enum class TVerticalAlign : std::uint8_t { vaTop, vaCenter, vaBottom };
enum class THorizontalAlign : std::uint8_t { haLeft, haCenter, haRight };

struct TFontStyles {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  friend bool operator==(const TFontStyles&, const TFontStyles&) = default;
};

// The font of the sentence. An empty name is the platform's default font.
struct TSentenceFont {
  QString Name;
  int Size = 8;
  TColor Color = Colors::clBlack;
  TFontStyles Styles;
  friend bool operator==(const TSentenceFont&, const TSentenceFont&) = default;
};

// Text forms of the settings: "fsBold,fsUnderline" (unknown names ignored), "vaCenter",
// "haLeft". An alignment name outside the three reads as the centre.
QString FontStylesToStr(const TFontStyles& AStyles);
TFontStyles StrToFontStyles(const QString& AText);
QString VerticalAlignToStr(TVerticalAlign AValue);
TVerticalAlign StrToVerticalAlign(const QString& AText);
QString HorizontalAlignToStr(THorizontalAlign AValue);
THorizontalAlign StrToHorizontalAlign(const QString& AText);

// The settings texts the header and footer start with, and return to on "Reset Default".
QString HeaderDefaultSettings();
QString FooterDefaultSettings();

// One composed header or footer picture: a background (the bytes of a picture the user chose,
// or a plain colour) with an optional one-line sentence over it, and its settings as name=value
// text. The object holds the state; the view layer paints it (the report and the editor's
// preview alike), so OnChange tells the painter that the picture must be drawn again.
class TBgImgSentence : public TObject {
 public:
  // ARgbW x ARgbH is the size of the plain colour background.
  TBgImgSentence(int ARgbW, int ARgbH);

  // Applies a settings text. Every one of the 11 keys must be present, or
  // EPreferenceKeyNotExists names the missing ones; a colour text that is no colour raises
  // EConvertError. Either way nothing changes.
  void SetPreference(const QString& AKeyValues);
  // The settings as lines, each followed by CR LF.
  QString GetPreference() const { return FPreference.Text(); }

  // Takes the bytes of a background picture. Data that no picture signature names is refused:
  // False, and the background stays as it was.
  bool BgBmpAssign(const QByteArray& ABgBytes);
  // The same from a file; raises EFileNotExists for a missing file.
  bool BgBmpAssign(const QString& AFileName);
  void BgRgbAssign(TColor AColor);
  // Writes the background picture's bytes, unchanged, to AFileName, replacing the file only
  // once the new one is complete. Only for an image background; raises EFileWrite naming the
  // file when it cannot be written.
  void BgBmpSaveToFile(const QString& AFileName) const;
  // The sentence drawn while the sentence itself is empty (no redraw).
  void DefaultValueAssign(const QString& AValue) { FDefaultValue = AValue; }

  TBackgroundKind GetBackgroundKind() const { return FBgKind; }
  void SetBackgroundKind(TBackgroundKind AValue);
  bool GetDisplay() const { return FSentenceDisplay; }
  void SetDisplay(bool AValue);
  const TSentenceFont& Font() const { return FFont; }
  QString GetFontName() const { return FFont.Name; }
  // An empty name is ignored.
  void SetFontName(const QString& AValue);
  int GetFontSize() const { return FFont.Size; }
  void SetFontSize(int AValue);
  TColor GetFontColor() const { return FFont.Color; }
  void SetFontColor(TColor AValue);
  TFontStyles GetFontStyles() const { return FFont.Styles; }
  void SetFontStyles(const TFontStyles& AValue);
  THorizontalAlign GetHorizontalAlign() const { return FHorizontalAlign; }
  void SetHorizontalAlign(THorizontalAlign AValue);
  TVerticalAlign GetVerticalAlign() const { return FVerticalAlign; }
  void SetVerticalAlign(TVerticalAlign AValue);
  QString GetValue() const { return FValue; }
  void SetValue(const QString& AValue);
  QString GetDefaultValue() const { return FDefaultValue; }

  int Margin() const { return FMargin; }
  TColor BgRgb() const { return FBgRgb; }
  int RgbWidth() const { return FRgbWidth; }
  int RgbHeight() const { return FRgbHeight; }
  // The background picture's bytes as they were taken, in whatever format they are.
  const QByteArray& BgImgBytes() const { return FBgImgStream; }
  // The text the picture shows: the sentence, or the default sentence while it is empty; empty
  // when the sentence is not displayed.
  QString SentenceToDraw() const;

  // Called after every change of what the picture shows.
  std::function<void()> OnChange;

 private:
  void PreferenceUpdate();
  // Writes the state back into the settings and has the picture drawn again.
  void Draw();

  int FMargin = 3;
  TColor FBgRgb = Colors::clWhite;
  QByteArray FBgImgStream;
  TBackgroundKind FBgKind = TBackgroundKind::bkImage;
  TStringList FPreference;
  bool FSentenceDisplay = false;
  THorizontalAlign FHorizontalAlign = THorizontalAlign::haLeft;
  QString FValue;
  QString FDefaultValue;
  TVerticalAlign FVerticalAlign = TVerticalAlign::vaTop;
  TSentenceFont FFont;
  int FRgbWidth;
  int FRgbHeight;
};
