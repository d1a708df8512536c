#include "model/SaveFile.h"

#include <QDir>
#include <QSaveFile>
#include <algorithm>

void SaveFileWhole(const QString& AFileName, const QByteArray& AData) {
  QSaveFile file(AFileName);
  // Unbuffered: a write cut short by a full disk then reports its true length, where a buffered
  // flush would take the part written for the whole.
  bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  // A write cut short is continued: the write after it fails with the system's reason ("No space
  // left on device"), which the cut write itself does not report.
  for (qint64 written = 0; ok && written < AData.size();) {
    const qint64 part = file.write(AData.constData() + written, AData.size() - written);
    ok = part > 0;
    written += std::max<qint64>(part, 0);
  }
  QString reason = file.error() != QFileDevice::NoError
                       ? file.errorString()
                       : QStringLiteral("not all bytes could be written");
  if (ok && file.commit()) return;
  if (file.error() != QFileDevice::NoError) reason = file.errorString();
  throw EFileWrite(QStringLiteral("The file \"%1\" cannot be written: %2")
                       .arg(QDir::toNativeSeparators(AFileName), reason));
}
