#include "model/SaveFile.h"

#include <QDir>
#include <QSaveFile>

void SaveFileWhole(const QString& AFileName, const QByteArray& AData) {
  QSaveFile file(AFileName);
  // Unbuffered: a write cut short by a full disk then reports its true length, where a buffered
  // flush would take the part written for the whole.
  bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  ok = ok && file.write(AData) == AData.size();
  QString reason = file.error() != QFileDevice::NoError
                       ? file.errorString()
                       : QStringLiteral("not all bytes could be written");
  if (ok && file.commit()) return;
  if (file.error() != QFileDevice::NoError) reason = file.errorString();
  throw EFileWrite(QStringLiteral("The file \"%1\" cannot be written: %2")
                       .arg(QDir::toNativeSeparators(AFileName), reason));
}
