/*
 * Tests for the picture-type check by signature and for TBgImgSentence, a header or footer
 * sentence over a background picture, with settings kept as CRLF-separated Key=value text.
 * SetPreference takes a whole settings text or raises and changes nothing, and GetPreference
 * writes it back. The sentence value must survive any text, and saving a picture replaces the file
 * only once the new one is fully written.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "model/BgImgSentence.h"
#include "model/BitmapHelper.h"
#include "model/SaveFile.h"
#include "support/FileSizeLimit.h"

namespace {

// Fills the head with zero bytes up to 64 bytes, so every case has the same length and differs
// only in its leading bytes.
QByteArray Padded(QByteArray AHead) {
  AHead.append(QByteArray(64 - AHead.size(), '\0'));
  return AHead;
}

// Returns the whole settings line for one key, or <missing> so a failing comparison shows it;
// matching the key with its "=" keeps a key from matching a longer one it begins.
QString Line(const QString& ASettings, const QString& AKey) {
  for (const QString& line : ASettings.split(QStringLiteral("\r\n")))
    if (line.startsWith(AKey + QLatin1Char('='))) return line;
  return QStringLiteral("<missing>");
}

TEST(BitmapHelperTest, SignatureTableDecidesInItsOrder) {
  QByteArray emf = Padded(QByteArray("\x01\x00\x00\x00", 4));
  // After padding, bytes 40 to 43 become " EMF", so this case is recognised by a mark away from
  // the start.
  emf.replace(40, 4, " EMF");
  const struct {
    QByteArray Data;
    TGraphicKind Kind;
  } cases[] = {
      {Padded("II\x2A\x00"), TGraphicKind::gkTiff},
      {Padded("II\x2B\x00"), TGraphicKind::gkNone},
      {Padded(QByteArray("MM\x00\x2A", 4)), TGraphicKind::gkTiff},
      {Padded("BM"), TGraphicKind::gkBitmap},
      {Padded("\xFF\xD8\xFF"), TGraphicKind::gkJpeg},
      {Padded("\x89PNG\r\n\x1A\n"), TGraphicKind::gkPng},
      {Padded("\xD7\xCD\xC6\x9A"), TGraphicKind::gkMetafile},
      {emf, TGraphicKind::gkMetafile},
      {Padded("GIF89a"), TGraphicKind::gkGif},
      {Padded(QByteArray("\x00\x00\x01\x00", 4)), TGraphicKind::gkIcon},
      {Padded("text that is no picture"), TGraphicKind::gkNone},
      // A picture's signature on data too short to hold a picture.
      {QByteArray("\x89PNG\r\n\x1A\n") + QByteArray(35, '\0'), TGraphicKind::gkNone},
  };
  // Each case must give its kind. The last one is 8 signature bytes plus 35 zeros, 43 bytes in
  // all, so a matching head on data that short gives gkNone.
  for (const auto& c : cases)
    EXPECT_EQ(GraphicKindBySignature(c.Data), c.Kind) << c.Data.left(8).toHex().toStdString();
}

TEST(BgImgSentenceTest, MissingKeysAreNamedInOrderAndChangeNothing) {
  TBgImgSentence s(10, 10);
  s.SetPreference(FooterDefaultSettings());
  const QString before = s.GetPreference();
  try {
    // "Margin=10" alone lacks every other key, and the message lists all of them in one fixed
    // order.
    s.SetPreference(QStringLiteral("Margin=10"));
    FAIL() << "no exception";
  } catch (const EPreferenceKeyNotExists& e) {
    EXPECT_EQ(e.Message(),
              "TBgImgSentence::Keys[BackgroundKind,BackgroundColor,SentenceDisplay,VerticalAlign,"
              "HorizontalAlign,FontName,FontSize,FontColor,FontStyles,Value] does not exists.");
  }
  QString badColour = HeaderDefaultSettings();
  badColour.replace(QStringLiteral("FontColor=$00000000"), QStringLiteral("FontColor=clNoSuch"));
  // A value that does not convert raises EConvertError; afterwards the footer settings still stand
  // in full, so a refused text changes nothing, not even in part.
  EXPECT_THROW(s.SetPreference(badColour), EConvertError);
  EXPECT_EQ(s.GetPreference(), before);
  EXPECT_TRUE(s.GetDisplay());
  EXPECT_EQ(s.GetFontSize(), 24);
}

TEST(BgImgSentenceTest, SettingsAreReadAndWrittenBack) {
  TBgImgSentence s(10, 10);
  int changes = 0;
  // OnChange counts the changes that take effect.
  s.OnChange = [&] { ++changes; };
  s.SetPreference(FooterDefaultSettings());
  EXPECT_EQ(s.Margin(), 4);
  EXPECT_EQ(s.GetFontColor(), Colors::clWhite);
  EXPECT_EQ(s.GetVerticalAlign(), TVerticalAlign::vaCenter);
  // A whole settings text fires OnChange once, not once for each key.
  EXPECT_EQ(changes, 1);

  s.SetFontColor(0x030201);
  s.SetFontStyles(StrToFontStyles(QStringLiteral("fsBold,fsUnderline")));
  s.SetFontStyles(StrToFontStyles(QStringLiteral("fsBold,fsUnderline")));
  // The second, identical SetFontStyles fires nothing, which leaves three changes: the settings,
  // the colour and the styles.
  EXPECT_EQ(changes, 3) << "an unchanged value draws nothing";
  EXPECT_EQ(Line(s.GetPreference(), QStringLiteral("FontColor")), "FontColor=$00030201");
  EXPECT_EQ(Line(s.GetPreference(), QStringLiteral("BackgroundColor")), "BackgroundColor=clWhite");
  EXPECT_EQ(Line(s.GetPreference(), QStringLiteral("FontStyles")), "FontStyles=fsBold,fsUnderline");
  // An empty font name is still written, as a key with no value.
  EXPECT_EQ(Line(s.GetPreference(), QStringLiteral("FontName")), "FontName=");

  TFontStyles bold;
  bold.Bold = true;
  // Unknown style names are skipped when reading.
  EXPECT_EQ(StrToFontStyles(QStringLiteral("fsBold,fsNoStyle")), bold);
}

TEST(BgImgSentenceTest, EmptySentenceDrawsTheDefaultAndKeepsTheStoredValue) {
  TBgImgSentence s(10, 10);
  s.SetPreference(HeaderDefaultSettings());
  s.SetDisplay(true);
  // DefaultValueAssign sets the text drawn when the sentence is empty; the stored value is left
  // alone.
  s.DefaultValueAssign(QStringLiteral("www.example.invalid"));
  EXPECT_EQ(s.SentenceToDraw(), "Velto Kivra");
  s.SetValue(QString());
  EXPECT_EQ(s.SentenceToDraw(), "www.example.invalid");
  // The settings still hold the sentence from the header defaults, so the empty SetValue changed
  // only what is drawn.
  EXPECT_EQ(Line(s.GetPreference(), QStringLiteral("Value")), "Value=Velto Kivra");
  s.SetDisplay(false);
  // With display off nothing is drawn at all.
  EXPECT_EQ(s.SentenceToDraw(), "");
}

TEST(BgImgSentenceTest, AnySentenceRoundTripsThroughTheSettingsAndAddsNoKey) {
  const char* const sentences[] = {"two\r\nlines",
                                   "a\nb\rc\n",
                                   "Margin=99",
                                   "x\nMargin=99\n[section]",
                                   "[section]",
                                   "\"quoted\"",
                                   "\"",
                                   "back\\slash\\n \\\"",
                                   "= starts with equals",
                                   "\"half\\\" quoted",
                                   "\"\nlead and trail\n\"",
                                   "plain"};
  // A fresh object writes and another reads each sentence, so line breaks, "=", brackets, quotes
  // and backslashes in the value can add neither lines nor keys.
  for (const char* sentence : sentences) {
    SCOPED_TRACE(sentence);
    TBgImgSentence written(10, 10);
    written.SetPreference(HeaderDefaultSettings());
    written.SetValue(QString::fromUtf8(sentence));
    const QString settings = written.GetPreference();
    // Eleven lines, the ten keys named in the missing-key message plus Margin, each end with CRLF.
    EXPECT_EQ(settings.count(QStringLiteral("\r\n")), 11) << settings.toStdString();
    EXPECT_EQ(Line(settings, QStringLiteral("Margin")), "Margin=10");

    TBgImgSentence read(10, 10);
    read.SetPreference(settings);
    EXPECT_EQ(read.GetValue(), QString::fromUtf8(sentence));
    EXPECT_EQ(read.Margin(), 10);
    // Writing what was read gives the same text again, so the stored form is stable.
    EXPECT_EQ(read.GetPreference(), settings);
  }
  // A stored sentence of one line reads as it always did, escapes and all.
  TBgImgSentence stored(10, 10);
  QString settings = HeaderDefaultSettings();
  settings.replace(QStringLiteral("Value=Velto Kivra"), QStringLiteral("Value=a\\nb \"c"));
  stored.SetPreference(settings);
  // A stored one-line value is taken literally: the backslash and n stay two characters, and the
  // quote stays.
  EXPECT_EQ(stored.GetValue(), "a\\nb \"c");
}

TEST(BgImgSentenceTest, EmptyFontNameKeepsThePreviousFont) {
  TBgImgSentence s(10, 10);
  QString named = HeaderDefaultSettings();
  named.replace(QStringLiteral("FontName="), QStringLiteral("FontName=Serif"));
  s.SetPreference(named);
  s.SetPreference(HeaderDefaultSettings());
  // The empty FontName in the later settings keeps Serif.
  EXPECT_EQ(s.GetFontName(), "Serif");
}

TEST(BgImgSentenceTest, UnknownPictureIsRefusedAndTheBackgroundStays) {
  TBgImgSentence s(10, 10);
  const QByteArray png = Padded("\x89PNG\r\n\x1A\n");
  // BgBmpAssign on bytes returns whether their signature is known. A refused picture leaves the
  // earlier bytes in place, while a path to a missing file raises EFileNotExists instead of
  // returning false.
  ASSERT_TRUE(s.BgBmpAssign(png));
  EXPECT_FALSE(s.BgBmpAssign(Padded("plain text")));
  EXPECT_EQ(s.BgImgBytes(), png);
  EXPECT_THROW(s.BgBmpAssign(QStringLiteral("/no/such/Header.bmp")), EFileNotExists);
}

TEST(BgImgSentenceTest, SavingReplacesTheOldPictureOnlyWhenTheNewOneIsComplete) {
  QTemporaryDir dir;
  const QString target = QDir(dir.path()).filePath(QStringLiteral("Header.bmp"));
  TBgImgSentence s(10, 10);
  s.SetPreference(HeaderDefaultSettings());
  const QByteArray png = Padded("\x89PNG\r\n\x1A\n");
  ASSERT_TRUE(s.BgBmpAssign(png));
  s.BgBmpSaveToFile(target);
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), png);
  file.close();

  // A disk that fills up before the new picture is complete: the old picture stays whole.
  ASSERT_TRUE(s.BgBmpAssign(Padded("BM") + QByteArray(4096, 'x')));
  {
    // Inside this block writes past 1024 bytes fail; the new picture is 64 + 4096 bytes, so saving
    // raises EFileWrite.
    const tk_test::TFileSizeLimit full(1024);
    EXPECT_THROW(s.BgBmpSaveToFile(target), EFileWrite);
  }
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The failed save left the earlier PNG bytes whole in the target.
  EXPECT_EQ(file.readAll(), png);
}

}  // namespace
