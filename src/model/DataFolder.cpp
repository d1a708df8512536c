#include "model/DataFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <functional>

#include "foundation/Exceptions.h"
#include "model/Hash.h"
#include "model/Schema.h"
#include "model/Sqlite.h"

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

// Made for the user alone from the start, and the missing parents with it: the database holds
// every user's readings. errno tells why it failed; 0 when the folder is there.
int MakeFolder(const QByteArray& AFolder) {
  if (::mkdir(AFolder.constData(), 0700) == 0) return 0;
  int error = errno;
  if (error == ENOENT) {
    const qsizetype slash = AFolder.lastIndexOf('/');
    if (slash <= 0) return error;
    if (const int parentError = MakeFolder(AFolder.left(slash))) return parentError;
    if (::mkdir(AFolder.constData(), 0700) == 0) return 0;
    error = errno;
  }
  struct stat existing {};
  if (error == EEXIST)
    return ::stat(AFolder.constData(), &existing) == 0 && S_ISDIR(existing.st_mode) ? 0 : ENOTDIR;
  return error;
}

// A file renamed into place survives a power cut only once its data, and after the rename the
// folder's entry for it, are on the disk: the new name could otherwise last with an empty file
// behind it.
QString SyncData(const QFile& AFile) {
  return ::fdatasync(AFile.handle()) == 0 ? QString() : SystemReason(errno);
}

QString SyncFolderOf(const QString& AFile) {
  const int folder = ::open(QFile::encodeName(QFileInfo(AFile).absolutePath()).constData(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return SystemReason(errno);
  // A file system that cannot sync a folder (EINVAL) keeps its entries as well as it can.
  const int error = ::fsync(folder) == 0 || errno == EINVAL ? 0 : errno;
  ::close(folder);
  return error ? SystemReason(error) : QString();
}

// Writes ATarget whole through a temporary file of its own name, readable by the user alone: a
// copy of the program laying the same file at the same moment never writes into it or removes
// it. AWrite fills the file of the name it is given and answers why it failed, empty on success.
// A target that another copy laid meanwhile is kept as it is, unless AReplace asks to replace it.
void LayWhole(const QString& ATarget, const std::function<QString(QFile&)>& AWrite,
              bool AReplace = false) {
  QTemporaryFile temp(ATarget + QStringLiteral(".XXXXXX.new"));
  temp.setAutoRemove(false);
  // Unbuffered, so that a write cut short reports its true length; QTemporaryFile takes open
  // modes only through QFile.
  QFile& file = temp;
  QString reason =
      file.open(QIODevice::ReadWrite | QIODevice::Unbuffered) ? AWrite(temp) : temp.errorString();
  if (reason.isEmpty()) reason = SyncData(file);
  temp.close();
  if (AReplace) {
    // The system's rename puts the whole new file in the old one's place in one step.
    if (reason.isEmpty() && std::rename(QFile::encodeName(temp.fileName()).constData(),
                                        QFile::encodeName(ATarget).constData()) != 0)
      reason = SystemReason(errno);
  } else if (reason.isEmpty() && !QFile::rename(temp.fileName(), ATarget) &&
             !QFileInfo::exists(ATarget)) {
    // QFile::rename does not replace: a file that appeared meanwhile is never overwritten.
    reason = temp.errorString();
  }
  if (reason.isEmpty()) reason = SyncFolderOf(ATarget);
  if (!temp.fileName().isEmpty()) QFile::remove(temp.fileName());
  if (!reason.isEmpty())
    throw Exception(QStringLiteral("The file \"%1\" cannot be laid into the data folder: %2")
                        .arg(QDir::toNativeSeparators(ATarget), reason));
}

QString CopyInto(const QString& ASource, QFile& ATarget) {
  QFile source(ASource);
  if (!source.open(QIODevice::ReadOnly)) return source.errorString();
  const QByteArray bytes = source.readAll();
  // A write cut short (a full disk) tells no reason; writing the rest again makes the system say
  // it.
  for (qint64 written = 0; written < bytes.size();) {
    const qint64 result = ATarget.write(bytes.constData() + written, bytes.size() - written);
    if (result <= 0) return ATarget.errorString();
    written += result;
  }
  return ATarget.flush() ? QString() : ATarget.errorString();
}

constexpr char CatalogueName[] = "i18n.dat";

QByteArray DigestOf(const QString& APath) {
  QFile file(APath);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(&file);
  return hash.result().toHex();
}

void LayCatalogue(const QDir& AShare, const QDir& AData, bool AReplace) {
  const QString name = QLatin1String(CatalogueName);
  LayWhole(
      AData.filePath(name),
      [&](QFile& ATarget) { return CopyInto(AShare.filePath(name), ATarget); }, AReplace);
  const QByteArray digest = DigestOf(AData.filePath(name));
  LayWhole(
      AData.filePath(QLatin1String(CatalogueDigestName)),
      [&](QFile& ATarget) {
        return ATarget.write(digest) == digest.size() ? QString() : ATarget.errorString();
      },
      true);
}

// The catalogue is the program's own, as it was in the program folder, where a newer program
// replaced it: an older one lacks the newer program's texts, and a catalogue that lacks any is
// refused when it is read. So it is replaced while it is still as a program laid it (the digest
// kept beside it says so), or when no digest was kept (laid by a program that kept none). One
// changed since it was laid is left as it is, for that check.
bool RefreshCatalogue(const QDir& AShare, const QDir& AData) {
  const QByteArray shipped = DigestOf(AShare.filePath(QLatin1String(CatalogueName)));
  const QByteArray present = DigestOf(AData.filePath(QLatin1String(CatalogueName)));
  if (shipped.isEmpty() || present.isEmpty() || present == shipped) return false;
  QFile stamp(AData.filePath(QLatin1String(CatalogueDigestName)));
  if (stamp.open(QIODevice::ReadOnly) && stamp.readAll().trimmed() != present) return false;
  LayCatalogue(AShare, AData, true);
  return true;
}

}  // namespace

void MakeDataFolder(const QString& AFolder) {
  if (const int error = MakeFolder(QFile::encodeName(QDir::cleanPath(AFolder))))
    throw Exception(QStringLiteral("Cannot use the data folder %1: %2")
                        .arg(QDir::toNativeSeparators(AFolder), SystemReason(error)));
}

QStringList LayDataFolder(const QString& AShareFolder, const QString& ADataFolder) {
  MakeDataFolder(ADataFolder);
  const QDir share(AShareFolder);
  const QDir data(ADataFolder);
  QStringList laid;
  for (const QString& name : ShippedFileNames()) {
    if (!QFileInfo::exists(share.filePath(name))) continue;
    if (QFileInfo::exists(data.filePath(name))) {
      if (name == QLatin1String(CatalogueName) && RefreshCatalogue(share, data)) laid << name;
      continue;
    }
    if (name == QLatin1String(CatalogueName))
      LayCatalogue(share, data, false);
    else
      LayWhole(data.filePath(name),
               [&](QFile& ATarget) { return CopyInto(share.filePath(name), ATarget); });
    laid << name;
  }
  const QString database = data.filePath(QStringLiteral("db.s3db"));
  if (!QFileInfo::exists(database)) {
    LayWhole(database, [](QFile& ATarget) { return WriteSchema(ATarget.fileName()); });
    laid << QStringLiteral("db.s3db");
  }
  return laid;
}

QStringList KeepDataFolderPrivate(const QString& ADataFolder) {
  QStringList tightened;
  const auto tighten = [&](const QString& APath, const QString& AName) {
    struct stat entry {};
    const QByteArray path = QFile::encodeName(APath);
    if (::lstat(path.constData(), &entry) != 0 || S_ISLNK(entry.st_mode) ||
        (entry.st_mode & 077) == 0)
      return;
    if (::chmod(path.constData(), entry.st_mode & 0700) == 0) tightened << AName;
  };
  tighten(ADataFolder, QStringLiteral("."));
  const QDir folder(ADataFolder);
  for (const QString& name :
       folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    tighten(folder.filePath(name), name);
  return tightened;
}

QString PasswordKeyText(const QString& ADataFolder) {
  const QSettings settings(QDir(ADataFolder).filePath(QLatin1String(SettingsFileName)),
                           QSettings::IniFormat);
  const QString key = settings.value(QStringLiteral("Password/KeyText")).toString();
  return key.isEmpty() ? DefaultPasswordKeyText() : key;
}
