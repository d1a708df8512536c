#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

// A settings file of INI text read as the program reads its own: a file that is there but cannot
// be read, or is no INI text, is an error naming the file and the reason, never taken for an
// empty file; a missing file is empty.
class TSettingsFile {
 public:
  // Raises Exception when the file cannot be read as INI text.
  explicit TSettingsFile(const QString& AFileName);

  bool Contains(const QString& AKey) const;
  QVariant Value(const QString& AKey, const QVariant& ADefault = QVariant()) const;
  // true/false, 1/0, yes/no or on/off, in any letter case; ADefault when the key is absent.
  // Raises EConvertError naming the file and the key on any other text.
  bool Bool(const QString& AKey, bool ADefault) const;
  // "The settings file "<file>", [Section] Key: " followed by AReason.
  QString KeyError(const QString& AKey, const QString& AReason) const;

 private:
  QString FFileName;
  QSettings FSettings;
};
