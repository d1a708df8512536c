/*
 * Reads an INI settings file through QSettings and turns its load status into exceptions that
 * carry the absolute path and the reason. Boolean values are parsed strictly, and KeyError builds
 * the "[Section] Key" message prefix those errors share.
 */
#include "foundation/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/Exceptions.h"

namespace {

// Absolute and with the platform's separators, so the message points at the exact file whatever
// the working directory is.
QString ShownName(const QString& AFileName) {
  return QDir::toNativeSeparators(QFileInfo(AFileName).absoluteFilePath());
}

// QSettings says only that reading failed; opening the file gives the system's reason.
QString AccessReason(const QString& AFileName) {
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly)) return file.errorString();
  // Reached when the file opens even though QSettings reported an access error.
  return QStringLiteral("it cannot be read");
}

}  // namespace

TSettingsFile::TSettingsFile(const QString& AFileName)
    : FFileName(AFileName), FSettings(AFileName, QSettings::IniFormat) {
  switch (FSettings.status()) {
    case QSettings::NoError:
      return;
    case QSettings::AccessError:
      throw Exception(QStringLiteral("The settings file \"%1\" cannot be read: %2")
                          .arg(ShownName(AFileName), AccessReason(AFileName)));
    case QSettings::FormatError:
      throw Exception(
          QStringLiteral("The settings file \"%1\" cannot be read: it is not INI text")
              .arg(ShownName(AFileName)));
  }
}

bool TSettingsFile::Contains(const QString& AKey) const {
  return FSettings.contains(AKey);
}

QVariant TSettingsFile::Value(const QString& AKey, const QVariant& ADefault) const {
  return FSettings.value(AKey, ADefault);
}

bool TSettingsFile::Bool(const QString& AKey, bool ADefault) const {
  if (!FSettings.contains(AKey)) return ADefault;
  // Trimmed and lower-cased before matching, so " Yes " reads as true while "2" raises
  // EConvertError.
  const QString text = FSettings.value(AKey).toString().trimmed().toLower();
  for (const char* yes : {"true", "1", "yes", "on"})
    if (text == QLatin1String(yes)) return true;
  for (const char* no : {"false", "0", "no", "off"})
    if (text == QLatin1String(no)) return false;
  throw EConvertError(KeyError(
      AKey, QStringLiteral("'%1' is not true or false")
                .arg(FSettings.value(AKey).toString())));
}

QString TSettingsFile::KeyError(const QString& AKey, const QString& AReason) const {
  // Splits at the first '/': "Display/Width" gives "[Display] Width".
  const qsizetype slash = AKey.indexOf(QLatin1Char('/'));
  return QStringLiteral("The settings file \"%1\", [%2] %3: %4")
      .arg(ShownName(FFileName), AKey.left(slash), AKey.mid(slash + 1), AReason);
}
