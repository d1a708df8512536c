/*
 * Builds the path of "Mail" under the current working directory, creates that folder when missing
 * and limits it to owner read, write and search; MailFolderClean removes the folder and everything
 * in it.
 */
#include "model/MailFolder.h"

#include <QDir>
#include <QFile>

#include "foundation/Exceptions.h"

namespace {

QString MailFolderPath() {
  return QDir::current().absoluteFilePath(QStringLiteral("Mail"));
}

}  // namespace

QString MailFolder() {
  const QString folder = MailFolderPath();
  if (!QDir().mkpath(folder) ||
      !QFile::setPermissions(
          folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
    throw Exception(
        QStringLiteral("The folder \"%1\" cannot be made").arg(QDir::toNativeSeparators(folder)));
  return folder;
}

void MailFolderClean() {
  QDir(MailFolderPath()).removeRecursively();
}
