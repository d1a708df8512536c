#include "model/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "foundation/Exceptions.h"
#include "model/Hash.h"
#include "model/Schema.h"

const QStringList& ShippedFileNames() {
  static const QStringList names = {QStringLiteral("db.conf"), QStringLiteral("db.mapping"),
                                    QStringLiteral("i18n.dat"), QStringLiteral("HeaderDefault.bmp"),
                                    QStringLiteral("FooterDefault.bmp")};
  return names;
}

QString ShareFolder() {
  QStringList candidates;
  if (QCoreApplication::instance())
    candidates << QDir(QCoreApplication::applicationDirPath())
                      .absoluteFilePath(QStringLiteral("../share/tarvelkivra"));
  candidates << QStringLiteral(TK_SHARE_DIR) << QStringLiteral(TK_SOURCE_SHARE_DIR);
  for (const QString& folder : candidates)
    if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("db.mapping"))))
      return QDir::cleanPath(folder);
  return QStringLiteral(TK_SOURCE_SHARE_DIR);
}

namespace {

void CopyWhole(const QString& ASource, const QString& ATarget) {
  const QString temp = ATarget + QStringLiteral(".new");
  QFile::remove(temp);
  QFile source(ASource);
  QFile target(temp);
  QString reason;
  if (!source.open(QIODevice::ReadOnly))
    reason = source.errorString();
  else if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly))
    reason = target.errorString();
  else if (target.write(source.readAll()) != source.size() || !target.flush())
    reason = target.errorString();
  target.close();
  // rename does not replace: a file that appeared meanwhile is never overwritten.
  if (reason.isEmpty() && !target.rename(ATarget)) reason = target.errorString();
  if (reason.isEmpty()) return;
  QFile::remove(temp);
  throw Exception(QStringLiteral("The file \"%1\" cannot be laid into the data folder: %2")
                      .arg(QDir::toNativeSeparators(ATarget), reason));
}

}  // namespace

QStringList LayDataFolder(const QString& AShareFolder, const QString& ADataFolder) {
  if (!QDir().mkpath(ADataFolder))
    throw Exception(QStringLiteral("The data folder \"%1\" cannot be made")
                        .arg(QDir::toNativeSeparators(ADataFolder)));
  const QDir share(AShareFolder);
  const QDir data(ADataFolder);
  QStringList laid;
  for (const QString& name : ShippedFileNames()) {
    if (QFileInfo::exists(data.filePath(name)) || !QFileInfo::exists(share.filePath(name)))
      continue;
    CopyWhole(share.filePath(name), data.filePath(name));
    laid << name;
  }
  const QString database = data.filePath(QStringLiteral("db.s3db"));
  if (!QFileInfo::exists(database)) {
    CreateDatabase(database);
    laid << QStringLiteral("db.s3db");
  }
  return laid;
}

QString PasswordKeyText(const QString& ADataFolder) {
  const QSettings settings(QDir(ADataFolder).filePath(QLatin1String(SettingsFileName)),
                           QSettings::IniFormat);
  const QString key = settings.value(QStringLiteral("Password/KeyText")).toString();
  return key.isEmpty() ? DefaultPasswordKeyText() : key;
}
