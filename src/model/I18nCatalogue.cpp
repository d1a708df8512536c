/*
 * Reads the translation catalogue into per-section tables of six-language texts and answers
 * lookups from them. Load reads and checks the raw bytes, then Parse walks the lines, keeping a
 * current section and a current entry so that each language line fills the entry above it.
 * CheckHolds compares a loaded catalogue with a shipped one, and Find resolves one text with an
 * English fallback. TLocalizer::Translate adds the current language to Find, and TTranslator adds
 * its own section and, for literals, the MD5 key.
 */
#include "model/I18nCatalogue.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace {

// Indexed by language, in the order of TI18nCode. Parse matches a line's code exactly against
// these, and this order fixes which TTexts slot each language fills, with slot 1 holding English.
const char* const Codes[] = {"ko", "en", "zh", "fi", "sv", "it"};

// Walks the text once. A backslash and the character after it become a newline for "n", a tab for
// "t", and that character itself otherwise, so a doubled backslash gives one. A backslash that
// ends the text is kept as it stands.
QString Unescape(const QString& AText) {
  QString out;
  out.reserve(AText.size());
  for (qsizetype i = 0; i < AText.size(); ++i) {
    const QChar c = AText.at(i);
    if (c != QLatin1Char('\\') || i + 1 >= AText.size()) {
      out += c;
      continue;
    }
    const QChar next = AText.at(++i);
    out += next == QLatin1Char('n') ? QChar(u'\n') : next == QLatin1Char('t') ? QChar(u'\t') : next;
  }
  return out;
}

}  // namespace

QString TCatalogue::LiteralKey(const QString& AText) {
  return QString::fromLatin1(
      QCryptographicHash::hash(AText.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

QString TCatalogue::LanguageCode(int ALanguage) {
  return ALanguage >= 0 && ALanguage < LanguageCount ? QLatin1String(Codes[ALanguage]) : QString();
}

// An empty file passes the cut-short test, then parses to no sections and raises "holds no
// translations". Error messages show the path with native separators.
TCatalogue TCatalogue::Load(const QString& APath) {
  const QString name = QDir::toNativeSeparators(APath);
  const auto fail = [&name](const QString& AWhat) {
    throw ECatalogueError(QStringLiteral("Translation catalogue \"%1\" %2").arg(name, AWhat));
  };
  QFile file(APath);
  if (!file.open(QIODevice::ReadOnly))
    fail(QStringLiteral("cannot be read: %1").arg(file.errorString()));
  const QByteArray bytes = file.readAll();
  // The catalogue is written whole, each line ended: a file cut short while it was copied ends
  // inside a line, and would otherwise leave the program silently untranslated.
  if (!bytes.isEmpty() && !bytes.endsWith('\n'))
    fail(QStringLiteral("is cut short: its last line has no end"));
  QStringDecoder decoder(QStringDecoder::Utf8);
  const QString text = decoder(bytes);
  // Invalid byte sequences decode to replacement characters; hasError catches them, so the file is
  // refused instead of loading garbled texts.
  if (decoder.hasError()) fail(QStringLiteral("is not UTF-8 text"));
  TCatalogue catalogue = Parse(text, name);
  if (catalogue.FSections.isEmpty()) fail(QStringLiteral("holds no translations"));
  return catalogue;
}

// Lines are trimmed, so carriage returns and indentation do no harm. section and entry point into
// the catalogue's hashes, and an insertion can move those values. Each pointer is therefore
// reassigned right after the insertion that could move it, and entry is cleared whenever a new
// section is taken.
TCatalogue TCatalogue::Parse(const QString& AText, const QString& AFileName) {
  TCatalogue catalogue;
  QHash<QString, TTexts>* section = nullptr;
  TTexts* entry = nullptr;
  const QStringList lines = AText.split(QLatin1Char('\n'));
  for (qsizetype n = 0; n < lines.size(); ++n) {
    const QString line = lines[n].trimmed();
    const auto fail = [&](const QString& AWhat) {
      throw ECatalogueError(QStringLiteral("Translation catalogue \"%1\", line %2: %3")
                                .arg(AFileName)
                                .arg(n + 1)
                                .arg(AWhat));
    };
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    // A repeated section name reopens the same table and keeps its first place in FOrder. Clearing
    // entry makes a language line that comes right after a header fail.
    if (line.startsWith(QLatin1Char('['))) {
      // "[]" is refused by the size test. "[ ]" passes and gives an empty section name after
      // trimming.
      if (!line.endsWith(QLatin1Char(']')) || line.size() < 3)
        fail(QStringLiteral("a section name must be \"[Name]\""));
      const QString name = line.mid(1, line.size() - 2).trimmed();
      if (!catalogue.FSections.contains(name)) catalogue.FOrder += name;
      section = &catalogue.FSections[name];
      entry = nullptr;
      continue;
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // A quoted line is always an entry, even when its English text holds "=". An unquoted line is
    // a property entry only when it has no "=".
    const bool literal = line.startsWith(QLatin1Char('"'));
    if (literal || eq < 0) {
      if (!section) fail(QStringLiteral("an entry before the first section"));
      if (literal && (line.size() < 2 || !line.endsWith(QLatin1Char('"'))))
        fail(QStringLiteral("a literal must stand in double quotes"));
      const QString english = literal ? Unescape(line.mid(1, line.size() - 2)) : QString();
      // A literal's key is the MD5 of its unescaped text, so it matches what TTranslator::Literal
      // computes from the same string in code. A property entry stores an empty English slot, to
      // be filled by its "en" line. Reopening an existing property key this way clears its English
      // text but keeps its other languages.
      entry = &(*section)[literal ? LiteralKey(english) : line];
      (*entry)[1] = english;
      continue;
    }
    if (!entry) fail(QStringLiteral("a text before the first entry"));
    // The code is the trimmed text before the first "=". For example, "zh = a=b" fills slot 2 with
    // "a=b". A language given twice within one entry keeps its last text.
    const QString code = line.left(eq).trimmed();
    int language = -1;
    for (int i = 0; i < LanguageCount; ++i)
      if (code == QLatin1String(Codes[i])) language = i;
    if (language < 0) fail(QStringLiteral("\"%1\" is not a language of the catalogue").arg(code));
    (*entry)[language] = Unescape(line.mid(eq + 1).trimmed());
  }
  return catalogue;
}

// Walks AShipped in file order, so the failure reported is the first section the shipped file
// lists. Messages name an entry by its English text, or by its key when a property has none. Extra
// sections, entries or texts in this catalogue are allowed; only the texts the shipped catalogue
// has must be present here.
void TCatalogue::CheckHolds(const TCatalogue& AShipped, const QString& AFileName) const {
  for (const QString& name : AShipped.FOrder) {
    const auto fail = [&](const QString& AWhat) {
      throw ECatalogueError(QStringLiteral("Translation catalogue \"%1\" is incomplete: section "
                                           "\"[%2]\" %3")
                                .arg(AFileName, name, AWhat));
    };
    const auto section = FSections.constFind(name);
    if (section == FSections.cend()) fail(QStringLiteral("is missing"));
    const QHash<QString, TTexts>& shipped = AShipped.FSections[name];
    for (auto entry = shipped.cbegin(); entry != shipped.cend(); ++entry) {
      const QString english = entry.value()[1].isEmpty() ? entry.key() : entry.value()[1];
      const auto own = section->constFind(entry.key());
      if (own == section->cend()) fail(QStringLiteral("lacks the entry \"%1\"").arg(english));
      for (int i = 0; i < LanguageCount; ++i)
        if (!entry.value()[i].isEmpty() && own.value()[i].isEmpty())
          fail(QStringLiteral("lacks the %1 text of \"%2\"").arg(QLatin1String(Codes[i]), english));
    }
  }
}

// Returns a pointer into the catalogue, valid while the catalogue is unchanged. An out-of-range
// language goes straight to English. An entry with neither text gives nullptr, just as a missing
// entry does.
const QString* TCatalogue::Find(const QString& ASection, const QString& AKey, int ALanguage) const {
  const auto section = FSections.constFind(ASection);
  if (section == FSections.cend()) return nullptr;
  const auto entry = section->constFind(AKey);
  if (entry == section->cend()) return nullptr;
  const TTexts& texts = *entry;
  if (ALanguage >= 0 && ALanguage < LanguageCount && !texts[ALanguage].isEmpty())
    return &texts[ALanguage];
  return texts[1].isEmpty() ? nullptr : &texts[1];
}

// Counts entries over all sections, not texts.
int TCatalogue::Count() const {
  int count = 0;
  for (const auto& section : FSections) count += static_cast<int>(section.size());
  return count;
}

// For example, with culture 3 and an entry holding only English, Find returns the English text.
// AFallback is used only when the section or entry is absent or the entry has no text at all.
QString TLocalizer::Translate(const QString& ASection, const QString& AKey,
                              const QString& AFallback) const {
  const QString* text = FCatalogue.Find(ASection, AKey, FCulture);
  return text ? *text : AFallback;
}

// The key is recomputed from AEnglish on every call, and AEnglish itself is the untranslated
// fallback.
QString TTranslator::Literal(const QString& AEnglish) const {
  return FLocalizer->Translate(FSection, TCatalogue::LiteralKey(AEnglish), AEnglish);
}

QString TTranslator::Property(const QString& AName, const QString& AEnglish) const {
  return FLocalizer->Translate(FSection, AName, AEnglish);
}
