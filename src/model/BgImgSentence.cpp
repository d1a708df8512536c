/*
 * Holds the state of one header or footer picture and keeps it mirrored in a name=value settings
 * list. SetPreference parses a settings text, requires all eleven keys, then copies each value
 * into a typed field. Each setter changes one field and, only when it really changed, calls Draw,
 * which writes every field back into FPreference and then fires OnChange. The free helpers convert
 * font styles, alignments and the sentence to and from their text forms, and DefaultSettings
 * builds the start texts from values listed in key order.
 */
#include "model/BgImgSentence.h"

#include <QStringList>
#include <array>
#include <vector>

#include "model/BitmapHelper.h"
#include "model/SaveFile.h"

namespace {

const QString KeyMargin = QStringLiteral("Margin");
const QString KeyBackgroundKind = QStringLiteral("BackgroundKind");
const QString KeyBackgroundColor = QStringLiteral("BackgroundColor");
const QString KeySentenceDisplay = QStringLiteral("SentenceDisplay");
const QString KeyVerticalAlign = QStringLiteral("VerticalAlign");
const QString KeyHorizontalAlign = QStringLiteral("HorizontalAlign");
const QString KeyFontName = QStringLiteral("FontName");
const QString KeyFontSize = QStringLiteral("FontSize");
const QString KeyFontColor = QStringLiteral("FontColor");
const QString KeyFontStyles = QStringLiteral("FontStyles");
const QString KeyValue = QStringLiteral("Value");

// DefaultSettings pairs this order with its value list, and SetPreference requires every one of
// these keys.
const std::array<QString, 11> Keys{KeyMargin,          KeyBackgroundKind, KeyBackgroundColor,
                                   KeySentenceDisplay, KeyVerticalAlign,  KeyHorizontalAlign,
                                   KeyFontName,        KeyFontSize,       KeyFontColor,
                                   KeyFontStyles,      KeyValue};

// A name's position is the enum's underlying value: FromName casts the index back, and the ToStr
// functions index with the enum.
const std::array<QString, 3> VerticalNames{QStringLiteral("vaTop"), QStringLiteral("vaCenter"),
                                           QStringLiteral("vaBottom")};
const std::array<QString, 3> HorizontalNames{QStringLiteral("haLeft"), QStringLiteral("haCenter"),
                                             QStringLiteral("haRight")};

// A linear search that falls back to AOther for any text not listed; for example, "vaMiddle" reads
// as vaCenter through StrToVerticalAlign.
template <typename T, std::size_t N>
T FromName(const std::array<QString, N>& ANames, const QString& AText, T AOther) {
  for (std::size_t i = 0; i < N; ++i)
    if (ANames[i] == AText) return static_cast<T>(i);
  return AOther;
}

// The sentence as the text of its "Value" line. The settings are lines, so a sentence with a
// line break is written quoted, with backslash escapes; so is one that looks quoted itself.
// Any other sentence is written as it is, as it always was.
QString SentenceToLine(const QString& AValue) {
  // A value needs at least two characters to look quoted, so a lone '"' is written as it is. A
  // value such as "hi" with its own quotes becomes "\"hi\"", so reading it back strips only the
  // added pair. A line break such as a LF b becomes "a\nb" with a literal backslash.
  const bool looksQuoted = AValue.size() >= 2 && AValue.startsWith(QLatin1Char('"')) &&
                           AValue.endsWith(QLatin1Char('"'));
  if (!looksQuoted && !AValue.contains(QLatin1Char('\r')) && !AValue.contains(QLatin1Char('\n')))
    return AValue;
  QString line = QStringLiteral("\"");
  for (const QChar c : AValue) {
    if (c == QLatin1Char('\r'))
      line += QLatin1String("\\r");
    else if (c == QLatin1Char('\n'))
      line += QLatin1String("\\n");
    else if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
      line += QLatin1Char('\\') + c;
    else
      line += c;
  }
  return line + QLatin1Char('"');
}

// The sentence of a "Value" line: a quoted line read back, any other as it stands.
QString LineToSentence(const QString& ALine) {
  // Anything not in the exact form SentenceToLine writes is kept verbatim. An unescaped quote
  // inside, a backslash with nothing after it before the closing quote, or an unknown escape
  // returns the whole line unchanged.
  if (ALine.size() < 2 || !ALine.startsWith(QLatin1Char('"')) || !ALine.endsWith(QLatin1Char('"')))
    return ALine;
  QString value;
  for (qsizetype i = 1; i < ALine.size() - 1; ++i) {
    QChar c = ALine.at(i);
    if (c == QLatin1Char('"')) return ALine;
    if (c == QLatin1Char('\\')) {
      // The escaped character must lie before the closing quote; a backslash just before it leaves
      // the line as it stands.
      if (++i >= ALine.size() - 1) return ALine;
      c = ALine.at(i);
      if (c == QLatin1Char('r'))
        c = QLatin1Char('\r');
      else if (c == QLatin1Char('n'))
        c = QLatin1Char('\n');
      else if (c != QLatin1Char('\\') && c != QLatin1Char('"'))
        return ALine;
    }
    value += c;
  }
  return value;
}

// AValues must hold one entry per key, in Keys order, because each entry is taken by the key's
// index.
QString DefaultSettings(const QStringList& AValues) {
  TStringList list;
  for (std::size_t i = 0; i < Keys.size(); ++i)
    list.Add(Keys[i] + TStringList::NameValueSeparator + AValues[static_cast<int>(i)]);
  return list.Text();
}

}  // namespace

// The names come in a fixed order, joined by commas, and the result is empty when no style is set.
// StrToFontStyles trims spaces around each name, so "fsBold, fsItalic" reads the same as the
// joined form.
QString FontStylesToStr(const TFontStyles& AStyles) {
  QStringList names;
  if (AStyles.Bold) names << QStringLiteral("fsBold");
  if (AStyles.Italic) names << QStringLiteral("fsItalic");
  if (AStyles.Underline) names << QStringLiteral("fsUnderline");
  if (AStyles.StrikeOut) names << QStringLiteral("fsStrikeOut");
  return names.join(QLatin1Char(','));
}

TFontStyles StrToFontStyles(const QString& AText) {
  TFontStyles styles;
  for (const QString& raw : AText.split(QLatin1Char(','))) {
    const QString name = raw.trimmed();
    if (name == QLatin1String("fsBold")) styles.Bold = true;
    if (name == QLatin1String("fsItalic")) styles.Italic = true;
    if (name == QLatin1String("fsUnderline")) styles.Underline = true;
    if (name == QLatin1String("fsStrikeOut")) styles.StrikeOut = true;
  }
  return styles;
}

QString VerticalAlignToStr(TVerticalAlign AValue) {
  // at() throws for a value outside the three names rather than reading past the array; the same
  // holds for HorizontalAlignToStr.
  return VerticalNames.at(static_cast<std::size_t>(AValue));
}

TVerticalAlign StrToVerticalAlign(const QString& AText) {
  return FromName(VerticalNames, AText, TVerticalAlign::vaCenter);
}

QString HorizontalAlignToStr(THorizontalAlign AValue) {
  return HorizontalNames.at(static_cast<std::size_t>(AValue));
}

THorizontalAlign StrToHorizontalAlign(const QString& AText) {
  return FromName(HorizontalNames, AText, THorizontalAlign::haCenter);
}

// The values in Keys order are the margin, background kind, background colour, display flag, the
// two alignments, font name (empty, the default font), size, colour, styles (none) and the
// sentence.
QString HeaderDefaultSettings() {
  return DefaultSettings({QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("$00FFFFFF"),
                          QStringLiteral("False"), QStringLiteral("vaCenter"),
                          QStringLiteral("haLeft"), QString(), QStringLiteral("36"),
                          QStringLiteral("$00000000"), QString(), QStringLiteral("Velto Kivra")});
}

// The footer displays its sentence but has an empty Value, so what it draws is the sentence set
// through DefaultValueAssign.
QString FooterDefaultSettings() {
  return DefaultSettings({QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("$00FFFFFF"),
                          QStringLiteral("True"), QStringLiteral("vaCenter"),
                          QStringLiteral("haLeft"), QString(), QStringLiteral("24"),
                          QStringLiteral("$00FFFFFF"), QString(), QString()});
}

TBgImgSentence::TBgImgSentence(int ARgbW, int ARgbH) : FRgbWidth(ARgbW), FRgbHeight(ARgbH) {}

void TBgImgSentence::SetPreference(const QString& AKeyValues) {
  TStringList list;
  list.SetText(AKeyValues);
  std::vector<QString> missing;
  // KeysExists collects every absent key in missing, so one exception names all of them at once.
  if (!list.KeysExists(std::span<const QString>(Keys), missing)) {
    throw EPreferenceKeyNotExists(
        QStringLiteral("%1::Keys[%2] does not exists.")
            .arg(ClassName(), QStringList(missing.begin(), missing.end()).join(QLatin1Char(','))));
  }
  // Both colours are read before anything is taken, so a bad one changes nothing.
  const TColor bgRgb = list.GetColor(KeyBackgroundColor);
  const TColor fontColor = list.GetColor(KeyFontColor);

  // The whole list is taken, so any keys beyond the eleven stay in the text GetPreference returns.
  FPreference = list;
  // Only 1 means a colour background; every other number means an image. This matches the 0 and 1
  // that PreferenceUpdate writes from the enum.
  FBgKind =
      list.GetInteger(KeyBackgroundKind) == 1 ? TBackgroundKind::bkColor : TBackgroundKind::bkImage;
  FBgRgb = bgRgb;
  FMargin = list.GetInteger(KeyMargin);
  FSentenceDisplay = list.GetBool(KeySentenceDisplay);
  FVerticalAlign = StrToVerticalAlign(list.GetString(KeyVerticalAlign));
  FHorizontalAlign = StrToHorizontalAlign(list.GetString(KeyHorizontalAlign));
  // An empty font name keeps the current one, as SetFontName does.
  if (const QString name = list.GetString(KeyFontName); !name.isEmpty()) FFont.Name = name;
  FFont.Size = list.GetInteger(KeyFontSize);
  FFont.Color = fontColor;
  FFont.Styles = StrToFontStyles(list.GetString(KeyFontStyles));
  // Draw then rewrites FPreference from the fields, so values come back normalised; for example,
  // an unknown alignment name is stored as "vaCenter".
  FValue = LineToSentence(list.GetString(KeyValue));
  Draw();
}

bool TBgImgSentence::BgBmpAssign(const QByteArray& ABgBytes) {
  // Only the signature is checked, not whether the picture decodes, and assigning bytes does not
  // switch the background kind to an image.
  if (GraphicKindBySignature(ABgBytes) == TGraphicKind::gkNone) return false;
  FBgImgStream = ABgBytes;
  Draw();
  return true;
}

bool TBgImgSentence::BgBmpAssign(const QString& AFileName) {
  // FileBytes throws for a missing or unreadable file before any signature check.
  return BgBmpAssign(FileBytes(AFileName));
}

// Unlike the setters below, this method redraws even when the colour is unchanged.
void TBgImgSentence::BgRgbAssign(TColor AColor) {
  FBgRgb = AColor;
  Draw();
}

void TBgImgSentence::BgBmpSaveToFile(const QString& AFileName) const {
  // A colour background writes nothing, even while bytes of an earlier picture are still held.
  if (FBgKind != TBackgroundKind::bkImage) return;
  SaveFileWhole(AFileName, FBgImgStream);
}

void TBgImgSentence::SetBackgroundKind(TBackgroundKind AValue) {
  // Each setter returns early on an unchanged value, so OnChange fires only on real changes.
  if (FBgKind == AValue) return;
  FBgKind = AValue;
  Draw();
}

void TBgImgSentence::SetDisplay(bool AValue) {
  if (FSentenceDisplay == AValue) return;
  FSentenceDisplay = AValue;
  Draw();
}

void TBgImgSentence::SetFontName(const QString& AValue) {
  if (AValue.isEmpty() || FFont.Name == AValue) return;
  FFont.Name = AValue;
  Draw();
}

void TBgImgSentence::SetFontSize(int AValue) {
  if (FFont.Size == AValue) return;
  FFont.Size = AValue;
  Draw();
}

void TBgImgSentence::SetFontColor(TColor AValue) {
  if (FFont.Color == AValue) return;
  FFont.Color = AValue;
  Draw();
}

void TBgImgSentence::SetFontStyles(const TFontStyles& AValue) {
  if (FFont.Styles == AValue) return;
  FFont.Styles = AValue;
  Draw();
}

void TBgImgSentence::SetHorizontalAlign(THorizontalAlign AValue) {
  if (FHorizontalAlign == AValue) return;
  FHorizontalAlign = AValue;
  Draw();
}

void TBgImgSentence::SetVerticalAlign(TVerticalAlign AValue) {
  if (FVerticalAlign == AValue) return;
  FVerticalAlign = AValue;
  Draw();
}

void TBgImgSentence::SetValue(const QString& AValue) {
  if (FValue == AValue) return;
  FValue = AValue;
  Draw();
}

QString TBgImgSentence::SentenceToDraw() const {
  if (!FSentenceDisplay) return {};
  return FValue.isEmpty() ? FDefaultValue : FValue;
}

void TBgImgSentence::PreferenceUpdate() {
  // The enum's underlying value gives 0 for an image and 1 for a colour, the two values
  // SetPreference reads back.
  FPreference.SetInteger(KeyBackgroundKind, static_cast<int>(FBgKind));
  FPreference.SetColor(KeyBackgroundColor, FBgRgb);
  FPreference.SetBool(KeySentenceDisplay, FSentenceDisplay);
  FPreference.SetString(KeyVerticalAlign, VerticalAlignToStr(FVerticalAlign));
  FPreference.SetString(KeyHorizontalAlign, HorizontalAlignToStr(FHorizontalAlign));
  FPreference.PriorityS(KeyFontName, FFont.Name);
  FPreference.SetInteger(KeyFontSize, FFont.Size);
  FPreference.SetColor(KeyFontColor, FFont.Color);
  FPreference.PriorityS(KeyFontStyles, FontStylesToStr(FFont.Styles));
  // An empty sentence keeps the previous "Value" line: the default sentence is drawn instead.
  if (!FValue.isEmpty()) FPreference.SetString(KeyValue, SentenceToLine(FValue));
}

void TBgImgSentence::Draw() {
  // The settings are brought up to date before OnChange, so a handler that reads GetPreference
  // sees the new state.
  PreferenceUpdate();
  if (OnChange) OnChange();
}
