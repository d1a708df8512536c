#pragma once

#include <QString>
#include <QStringList>
#include <span>
#include <vector>

#include "foundation/Colors.h"
#include "foundation/DateTime.h"
#include "foundation/Format.h"

class TObject;

enum class TSequentialIdx { siExist, siAdd, siInsert };

// A list of text lines, each with an optional attached object (not owned), read and written as
// name=value pairs. Names and whole lines match without regard to letter case.
class TStringList {
 public:
  static constexpr QChar NameValueSeparator = QLatin1Char('=');

  TStringList() = default;
  explicit TStringList(const QStringList& ALines);

  int Count() const { return static_cast<int>(FItems.size()); }
  bool IsEmpty() const { return FItems.empty(); }
  const QString& operator[](int AIndex) const { return FItems.at(Checked(AIndex)).Line; }
  void Put(int AIndex, const QString& ALine) { FItems.at(Checked(AIndex)).Line = ALine; }
  TObject* Objects(int AIndex) const { return FItems.at(Checked(AIndex)).Object; }

  int Add(const QString& ALine) { return AddObject(ALine, nullptr); }
  int AddObject(const QString& ALine, TObject* AObject);
  void Insert(int AIndex, const QString& ALine);
  void Delete(int AIndex);
  void Clear() { FItems.clear(); }

  int IndexOf(const QString& ALine) const;
  int IndexOfName(const QString& AName) const;
  QString Names(int AIndex) const;
  QString ValueFromIndex(int AIndex) const;

  // Items joined by ",", an item quoted with '"' when it holds a blank, a control character,
  // a comma or a quote; the setter reads that form back.
  QString CommaText() const;
  void SetCommaText(const QString& AText);
  // Every line followed by CR LF; the setter splits at CR LF, CR or LF.
  QString Text() const;
  void SetText(const QString& AText);
  QStringList Lines() const;

  // Typed name=value accessors.
  bool GetBool(const QString& AName) const;
  void SetBool(const QString& AName, bool AValue);
  // Raises EConvertError when the text is neither a colour name nor a number.
  TColor GetColor(const QString& AName) const;
  void SetColor(const QString& AName, TColor AValue);
  // Text that does not hold a date reads as the current time.
  TDateTime GetDateTime(const QString& AName) const;
  void SetDateTime(const QString& AName, TDateTime AValue);
  // Empty or non-numeric text reads as 0.
  int GetInteger(const QString& AName) const;
  void SetInteger(const QString& AName, int AValue);
  int Integers(const QString& AName) const { return GetInteger(AName); }
  QString GetString(const QString& AName) const;
  // The empty text removes the line of that name.
  void SetString(const QString& AName, const QString& AValue);

  bool Exists(const QString& AKey) const { return IndexOfName(AKey) >= 0; }
  bool KeyExists(const QString& AKey) const { return Exists(AKey); }
  bool KeysExists(std::span<const QString> AKeys) const;
  bool KeysExists(std::span<const QString> AKeys, std::vector<QString>& AMissing) const;
  bool KeysExists(std::initializer_list<QString> AKeys) const {
    return KeysExists(std::span<const QString>(AKeys.begin(), AKeys.size()));
  }
  bool KeysExists(std::initializer_list<QString> AKeys, std::vector<QString>& AMissing) const {
    return KeysExists(std::span<const QString>(AKeys.begin(), AKeys.size()), AMissing);
  }

  int AddFmt(const QString& AFmt, TFormatArgs AArgs) { return Add(Format(AFmt, AArgs)); }
  int O(const QString& AName, TObject* AObj) { return AddObject(AName, AObj); }
  QString MergeString() const;
  void TryDelete(const QString& AValue);
  // As SetString, but an empty value keeps the name present as "name=".
  void PriorityS(const QString& AName, const QString& AValue);
  // Where S stands, or would go, in a list sorted by ordinal comparison.
  TSequentialIdx SequentialIdx(const QString& S, int& AIdx) const;

  friend bool operator==(const TStringList& A, const TStringList& B) {
    return A.Lines() == B.Lines();
  }

 private:
  struct TItem {
    QString Line;
    TObject* Object = nullptr;
  };

  std::size_t Checked(int AIndex) const;

  std::vector<TItem> FItems;
};
