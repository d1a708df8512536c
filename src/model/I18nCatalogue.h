#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>

#include "foundation/Exceptions.h"

TK_DECLARE_EXCEPTION(ECatalogueError, Exception);

// The translation catalogue "i18n.dat": UTF-8 text, one translator (a form or a service) per
// section, one entry per translated text.
//
//   # a comment                   lines starting with "#" and blank lines are skipped
//   [TvMain]                      starts the section of the translator "TvMain"
//   "Last update"                 starts the entry of a literal used in code; its key is the
//                                 upper-case hexadecimal MD5 of the English text's UTF-8 bytes
//   lblName.Caption               any other line without "=" starts the entry of a translated
//                                 property, keyed by that name
//   ko = 최근 업데이트             the entry's text in a language: ko, en, zh, fi, sv, it
//
// In a text "\n" is a line break, "\t" a tab and "\\" a backslash; blanks around "=" are
// dropped. A literal's English text is the literal itself; a property's comes from its "en"
// line. A text missing in a language reads as the English one.
class TCatalogue {
 public:
  static constexpr int LanguageCount = 6;
  using TTexts = std::array<QString, LanguageCount>;

  TCatalogue() = default;
  // Raises ECatalogueError naming the file (and the line, for a line that does not parse) for a
  // file that cannot be read, is empty, is cut short inside a line or is not UTF-8.
  static TCatalogue Load(const QString& APath);
  static TCatalogue Parse(const QString& AText, const QString& AFileName);
  // Raises ECatalogueError naming the file and the first section (in AShipped's order) that lacks
  // a section, an entry or a language's text of AShipped. A catalogue cut at a line end parses
  // without a fault and would leave the forms of its lost sections silently in English.
  void CheckHolds(const TCatalogue& AShipped, const QString& AFileName) const;

  // The text of the entry in the language (index 0..5), English when that language has none;
  // nullptr when the section has no such entry.
  const QString* Find(const QString& ASection, const QString& AKey, int ALanguage) const;
  int Count() const;

  // The key of a literal: upper-case hexadecimal MD5 of its UTF-8 text.
  static QString LiteralKey(const QString& AText);
  // The catalogue's two-letter code of a language index.
  static QString LanguageCode(int ALanguage);

 private:
  QHash<QString, QHash<QString, TTexts>> FSections;
  // Section names in the order of the file.
  QStringList FOrder;
};

// Serves every translator of the program from one catalogue in the current language.
class TLocalizer {
 public:
  TLocalizer() = default;
  explicit TLocalizer(TCatalogue ACatalogue) : FCatalogue(std::move(ACatalogue)) {}

  int Culture() const { return FCulture; }
  void SetCulture(int ALanguage) { FCulture = ALanguage; }
  const TCatalogue& Catalogue() const { return FCatalogue; }

  // The entry's text in the current language; AFallback when the catalogue lacks it.
  QString Translate(const QString& ASection, const QString& AKey, const QString& AFallback) const;

 private:
  TCatalogue FCatalogue;
  int FCulture = 1;
};

// The translator of one form or service: its section of the catalogue.
class TTranslator {
 public:
  TTranslator(const TLocalizer& ALocalizer, QString ASection)
      : FLocalizer(&ALocalizer), FSection(std::move(ASection)) {}

  // A literal used in code, keyed by its MD5; the English text itself when untranslated.
  QString Literal(const QString& AEnglish) const;
  // A translated property of the form.
  QString Property(const QString& AName, const QString& AEnglish) const;

 private:
  const TLocalizer* FLocalizer;
  QString FSection;
};
