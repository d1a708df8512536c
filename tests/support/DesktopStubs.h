#pragma once

#include <gtest/gtest.h>

#include <QChar>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include "platform/TestWait.h"

namespace tk_test {

// A folder whose xdg-open and xdg-email only write down the arguments they were started with; on
// the PATH, it stands in for the desktop's helpers.
class TDesktopStubs {
 public:
  explicit TDesktopStubs(const QString& AFolder) : FFolder(AFolder) {
    QDir().mkpath(FFolder);
    for (const char* name : {"xdg-open", "xdg-email"}) ExitWith(name, 0);
  }

  const QString& Folder() const { return FFolder; }

  // From now on the stub ends with AExitCode after writing its arguments down; xdg-email ends
  // with 3 where no mail client is set up.
  void ExitWith(const char* AStub, int AExitCode) const {
    QFile stub(Stub(AStub));
    EXPECT_TRUE(stub.open(QIODevice::WriteOnly)) << AStub;
    // NUL-separated, so that blanks, quotes and line breaks arrive as they were.
    stub.write(
        "#!/bin/sh\n"
        "out=\"$0.args\"\n"
        "printf '%s\\0' \"$@\" > \"$out.tmp\" && /bin/mv \"$out.tmp\" \"$out\"\n"
        "exit " +
        QByteArray::number(AExitCode) + "\n");
    stub.close();
    stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  // The arguments a stub was started with, once it has written them down; none after a wait in
  // vain.
  QStringList Arguments(const char* AStub) const {
    QFile record(Record(AStub));
    if (!WaitUntil([&] { return record.exists(); }) || !record.open(QIODevice::ReadOnly)) return {};
    QStringList arguments = QString::fromUtf8(record.readAll()).split(QChar(0));
    arguments.removeLast();
    return arguments;
  }
  bool Started(const char* AStub) const { return QFile::exists(Record(AStub)); }
  // Forgets a start, so that the next one can be waited for.
  void Forget(const char* AStub) const { QFile::remove(Record(AStub)); }

 private:
  QString Stub(const char* AStub) const { return QDir(FFolder).filePath(QLatin1String(AStub)); }
  QString Record(const char* AStub) const { return Stub(AStub) + QLatin1String(".args"); }

  QString FFolder;
};

}  // namespace tk_test
