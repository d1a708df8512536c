/*
 * Implements a list of lines with optional attached objects. Index checks raise
 * EArgumentOutOfRangeException, and line and name lookups ignore letter case. The typed getters
 * and setters are built on GetString and SetString. The comma and line-break text forms read their
 * own output back, and a binary search finds the place for ordered insertion.
 */
#include "foundation/StringList.h"

#include "foundation/Exceptions.h"
#include "foundation/TextDate.h"

namespace {

// Code points 1 to 32, the space included; these are skipped between comma items and force quoting
// when written.
bool IsBlankOrControl(QChar AChar) {
  return AChar.unicode() >= 1 && AChar.unicode() <= ' ';
}

}  // namespace

TStringList::TStringList(const QStringList& ALines) {
  for (const QString& line : ALines) Add(line);
}

// Shared bounds check for reading, writing and deleting; any index outside 0..Count()-1 raises.
std::size_t TStringList::Checked(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count())
    throw EArgumentOutOfRangeException(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  return static_cast<std::size_t>(AIndex);
}

int TStringList::AddObject(const QString& ALine, TObject* AObject) {
  FItems.push_back({ALine, AObject});
  return Count() - 1;
}

void TStringList::Insert(int AIndex, const QString& ALine) {
  // Count() itself is allowed here, so Insert can also append.
  if (AIndex < 0 || AIndex > Count())
    throw EArgumentOutOfRangeException(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  FItems.insert(FItems.begin() + AIndex, TItem{ALine, nullptr});
}

void TStringList::Delete(int AIndex) {
  FItems.erase(FItems.begin() + static_cast<long>(Checked(AIndex)));
}

int TStringList::IndexOf(const QString& ALine) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[i].Line.compare(ALine, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

int TStringList::IndexOfName(const QString& AName) const {
  // A line's name ends at its first separator, so a name with a separator names no line, and a
  // line of that name holds the separator right after it: no line is searched for it. Every
  // reading of a download is such a list, asked for each of its fields.
  if (AName.contains(NameValueSeparator)) return -1;
  const qsizetype length = AName.size();
  for (int i = 0; i < Count(); ++i) {
    const QString& line = FItems[i].Line;
    // The separator must sit right after the name, so "ID" finds "id=5" but neither "IDX=5" nor a
    // bare "ID".
    if (line.size() > length && line.at(length) == NameValueSeparator &&
        QStringView(line).left(length).compare(AName, Qt::CaseInsensitive) == 0)
      return i;
  }
  return -1;
}

QString TStringList::Names(int AIndex) const {
  const QString& line = (*this)[AIndex];
  const qsizetype sep = line.indexOf(NameValueSeparator);
  // A line without '=' has an empty name and, in ValueFromIndex, an empty value; an index out of
  // range raises through operator[].
  return sep >= 0 ? line.left(sep) : QString();
}

QString TStringList::ValueFromIndex(int AIndex) const {
  const QString& line = (*this)[AIndex];
  const qsizetype sep = line.indexOf(NameValueSeparator);
  return sep >= 0 ? line.mid(sep + 1) : QString();
}

QString TStringList::CommaText() const {
  // A lone empty item is written as "" because joining it would give the empty text, which
  // SetCommaText reads back as no items at all.
  if (Count() == 1 && FItems[0].Line.isEmpty()) return QStringLiteral("\"\"");
  QStringList parts;
  for (const TItem& item : FItems) {
    const QString& s = item.Line;
    bool quote = false;
    for (const QChar c : s)
      if (IsBlankOrControl(c) || c == QLatin1Char('"') || c == QLatin1Char(',')) quote = true;
    if (quote) {
      QString quoted = s;
      // Quotes inside are doubled, so a"b is written as "a""b".
      quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
      parts << QLatin1Char('"') + quoted + QLatin1Char('"');
    } else {
      parts << s;
    }
  }
  return parts.join(QLatin1Char(','));
}

void TStringList::SetCommaText(const QString& AText) {
  // The list is replaced, not extended.
  Clear();
  const qsizetype n = AText.size();
  qsizetype p = 0;
  auto skipBlanks = [&] {
    while (p < n && IsBlankOrControl(AText.at(p))) ++p;
  };
  skipBlanks();
  while (p < n) {
    QString item;
    if (AText.at(p) == QLatin1Char('"')) {
      ++p;
      while (p < n) {
        if (AText.at(p) == QLatin1Char('"')) {
          // A doubled quote inside quotes is one literal quote; a single one closes the item, and
          // any text after it before the next comma is read as a further item.
          if (p + 1 < n && AText.at(p + 1) == QLatin1Char('"')) {
            item += QLatin1Char('"');
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += AText.at(p++);
      }
    } else {
      const qsizetype start = p;
      while (p < n && AText.at(p).unicode() > ' ' && AText.at(p) != QLatin1Char(',')) ++p;
      item = AText.mid(start, p - start);
    }
    Add(item);
    skipBlanks();
    if (p < n && AText.at(p) == QLatin1Char(',')) {
      // A comma that ends the text adds one empty item, so "a, b," reads as a, b and ""; an empty
      // item between two commas comes from the unquoted branch taking nothing.
      if (p + 1 == n) Add(QString());
      ++p;
      skipBlanks();
    }
  }
}

QString TStringList::Text() const {
  QString result;
  // The last line also gets CR LF, which is why SetText adds no line for a break at the very end.
  for (const TItem& item : FItems) result += item.Line + QLatin1String("\r\n");
  return result;
}

void TStringList::SetText(const QString& AText) {
  Clear();
  const qsizetype n = AText.size();
  qsizetype start = 0;
  for (qsizetype p = 0; p < n; ++p) {
    const QChar c = AText.at(p);
    if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
    Add(AText.mid(start, p - start));
    // A CR directly followed by LF is one break, so "a\r\n\nb" gives a, "" and b.
    if (c == QLatin1Char('\r') && p + 1 < n && AText.at(p + 1) == QLatin1Char('\n')) ++p;
    start = p + 1;
  }
  // Text after the last break becomes the last line; a trailing break adds no empty line.
  if (start < n) Add(AText.mid(start));
}

QStringList TStringList::Lines() const {
  QStringList lines;
  lines.reserve(Count());
  for (const TItem& item : FItems) lines << item.Line;
  return lines;
}

bool TStringList::GetBool(const QString& AName) const {
  // Only the exact, case-sensitive text True reads as true; anything else, a missing name
  // included, is false.
  return GetString(AName) == QLatin1String("True");
}

void TStringList::SetBool(const QString& AName, bool AValue) {
  SetString(AName, AValue ? QStringLiteral("True") : QStringLiteral("False"));
}

TColor TStringList::GetColor(const QString& AName) const {
  return StringToColor(GetString(AName));
}

void TStringList::SetColor(const QString& AName, TColor AValue) {
  SetString(AName, ColorToString(AValue));
}

TDateTime TStringList::GetDateTime(const QString& AName) const {
  return IsoStrToDateTime(GetString(AName));
}

void TStringList::SetDateTime(const QString& AName, TDateTime AValue) {
  SetString(AName, DateTimeToIsoStr(AValue));
}

int TStringList::GetInteger(const QString& AName) const {
  const int i = IndexOfName(AName);
  if (i < 0) return 0;
  bool ok = false;
  // The value starts right after the name and its separator, which IndexOfName has already checked
  // sit there.
  const int value = QStringView(FItems[i].Line).mid(AName.size() + 1).toInt(&ok, 10);
  return ok ? value : 0;
}

void TStringList::SetInteger(const QString& AName, int AValue) {
  SetString(AName, QString::number(AValue));
}

QString TStringList::GetString(const QString& AName) const {
  const int i = IndexOfName(AName);
  return i >= 0 ? ValueFromIndex(i) : QString();
}

void TStringList::SetString(const QString& AName, const QString& AValue) {
  int i = IndexOfName(AName);
  // An empty value deletes the line, so an absent name and an empty value read the same.
  if (AValue.isEmpty()) {
    if (i >= 0) Delete(i);
    return;
  }
  if (i < 0) i = Add(QString());
  // Put rewrites the whole line, so an existing line keeps its position but takes AName's letter
  // case.
  Put(i, AName + NameValueSeparator + AValue);
}

bool TStringList::KeysExists(std::span<const QString> AKeys) const {
  for (const QString& key : AKeys)
    if (!Exists(key)) return false;
  return true;
}

bool TStringList::KeysExists(std::span<const QString> AKeys, std::vector<QString>& AMissing) const {
  // Cleared first, then filled with every missing key in AKeys order, not only the first one
  // found.
  AMissing.clear();
  for (const QString& key : AKeys)
    if (!Exists(key)) AMissing.push_back(key);
  return AMissing.empty();
}

QString TStringList::MergeString() const {
  QString result;
  // The lines are concatenated without any separator.
  for (const TItem& item : FItems) result += item.Line;
  return result;
}

void TStringList::TryDelete(const QString& AValue) {
  const int i = IndexOf(AValue);
  if (i >= 0) Delete(i);
}

void TStringList::PriorityS(const QString& AName, const QString& AValue) {
  SetString(AName, AValue);
  // SetString has just removed the line, so "name=" goes to the end of the list, not back to its
  // old position.
  if (AValue.isEmpty() && !Exists(AName)) Add(AName + NameValueSeparator);
}

TSequentialIdx TStringList::SequentialIdx(const QString& S, int& AIdx) const {
  AIdx = 0;
  // An empty list answers siAdd at index 0.
  if (IsEmpty()) return TSequentialIdx::siAdd;
  int lo = 0;
  int hi = Count() - 1;
  while (lo <= hi) {
    AIdx = (lo + hi) / 2;
    // Ordinal, case-sensitive comparison, unlike the lookups above, so the list must be sorted the
    // same way.
    const int c = FItems[AIdx].Line.compare(S, Qt::CaseSensitive);
    if (c < 0)
      lo = AIdx + 1;
    else if (c > 0)
      hi = AIdx - 1;
    else
      break;
  }
  // AIdx is the last probed item. The result is siExist when it equals S and siInsert at AIdx when
  // it sorts after S; otherwise AIdx moves past it with siAdd. For example, [a,c,e] with S=d ends
  // at 2 and gives siInsert at 2, while S=f gives siAdd at 3.
  const int c = FItems[AIdx].Line.compare(S, Qt::CaseSensitive);
  if (c == 0) return TSequentialIdx::siExist;
  if (c > 0) return TSequentialIdx::siInsert;
  ++AIdx;
  return TSequentialIdx::siAdd;
}
