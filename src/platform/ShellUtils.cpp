#include "platform/ShellUtils.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <climits>

#include "foundation/Format.h"

namespace {

// How long the file manager may take to answer, which includes starting it.
constexpr int FileManagerTimeoutMs = 10000;
// How long the mail hand-off may take to answer; a mail client that xdg-email runs in the
// foreground answers only when it is closed.
constexpr int MailHandOffTimeoutMs = 15000;
// Variants tried by UniqueFileName before it gives up.
constexpr int UniqueVariantsMax = 9999;

QString WithTrailingDelimiter(const QString& ADir) {
  return ADir.endsWith(QLatin1Char('/')) ? ADir : ADir + QLatin1Char('/');
}

// Starts a desktop helper by its name on the PATH, with its arguments handed over as they are:
// no shell ever reads them.
bool StartHelper(const QString& AName, const QStringList& AArguments) {
  const QString program = QStandardPaths::findExecutable(AName);
  return !program.isEmpty() && QProcess::startDetached(program, AArguments);
}

// Runs a desktop helper by its name on the PATH and waits for its answer: True when it ended
// without error, or still runs after the wait. A helper that still runs is left running: the
// process object goes once the helper ends, and is never destroyed (which would end the helper)
// when the program quits first.
bool RunHelper(const QString& AName, const QStringList& AArguments) {
  const QString program = QStandardPaths::findExecutable(AName);
  if (program.isEmpty()) return false;
  auto* process = new QProcess();
  process->setProgram(program);
  process->setArguments(AArguments);
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  process->start();
  if (process->waitForFinished(MailHandOffTimeoutMs) || process->state() == QProcess::NotRunning) {
    const bool ok = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0 &&
                    process->error() == QProcess::UnknownError;
    delete process;
    return ok;
  }
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
  return true;
}

bool IsAddress(const QString& AFile) {
  // A scheme of one letter is a drive, not an address; paths here have none.
  return QUrl(AFile).scheme().size() > 1;
}

// A free path also excludes a dangling link, which writing would follow.
bool PathTaken(const QString& APath) {
  const QFileInfo info(APath);
  return info.exists() || info.isSymLink();
}

bool FileManagerShowItem(const QString& AFile) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"),
      QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << QStringList{QUrl::fromLocalFile(AFile).toString(QUrl::FullyEncoded)} << QString();
  const QDBusMessage reply =
      QDBusConnection::sessionBus().call(call, QDBus::Block, FileManagerTimeoutMs);
  return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

QString GetSpecialFolder(TSpecialFolder) {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  QDir().mkpath(folder);
  return WithTrailingDelimiter(folder);
}

bool ShellOpen(const QString& AFile) {
  // An absolute path also keeps a name that begins with '-' from reading as an option.
  return StartHelper(QStringLiteral("xdg-open"),
                     {IsAddress(AFile) ? AFile : QFileInfo(AFile).absoluteFilePath()});
}

bool ExplorerSelect(const QString& AFile) {
  const QFileInfo file(AFile);
  return FileManagerShowItem(file.absoluteFilePath()) || ShellOpen(file.absolutePath());
}

QString UniqueFileName(const QString& ADir, const QString& AName) {
  const QString dir = WithTrailingDelimiter(ADir);
  const QString path = dir + AName;
  if (!PathTaken(path)) return path;
  const int dot = AName.lastIndexOf(QLatin1Char('.'));
  const QString base = dot > 0 ? AName.left(dot) : AName;
  const QString suffix = dot > 0 ? AName.mid(dot) : QString();
  for (int n = 2; n <= UniqueVariantsMax; ++n) {
    const QString name = Format("%s (%d)%s", {base, n, suffix});
    if (QFile::encodeName(name).size() > NAME_MAX) break;
    if (!PathTaken(dir + name)) return dir + name;
  }
  throw ENoUniqueFileName(Format("Cannot make a unique file name for %s", {path}));
}

bool MailClientExists() {
  return !QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty();
}

bool MailWithAttachment(const QString& ASubject, const QString& ABody, const QString& AFile) {
  const QFileInfo file(AFile);
  if (!file.isFile() || !file.isReadable()) return false;
  // The arguments after --utf8 are read as UTF-8 whatever the locale, which is how they are passed.
  return RunHelper(
      QStringLiteral("xdg-email"),
      {QStringLiteral("--utf8"), QStringLiteral("--subject"), ASubject, QStringLiteral("--body"),
       ABody, QStringLiteral("--attach"), file.absoluteFilePath()});
}

QString MailNotStartedText(const QString& AFile) {
  return Format("The mail client could not be started. The file was kept as \"%s\".",
                {QDir::toNativeSeparators(AFile)});
}

QString GetFileVersionStr() {
  return QStringLiteral(TK_PROGRAM_VERSION);
}
