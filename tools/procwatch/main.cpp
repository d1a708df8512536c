/*
 * Checks, describes or ends processes by name from the command line, with exit code 1 for success.
 * The first argument's first character, lower-cased, picks e, i or t; the second is the process
 * name, decoded as a file name just as the process list decodes the names it reads. With i, the
 * info text, or an empty line when nothing matched, goes to stdout.
 */
#include <QFile>
#include <cstdio>

#include "ProcessList.h"

namespace {

const char kUsage[] =
    "procwatch [comaand] [process name] exitcode: 0(fail), 1(Success)\n"
    "   t: If process name exists then terminate\n"
    "   e: process name exists\n"
    "   i: If process name exists then write process infomation values\n"
    "   h: Help\n";

bool RunCommand(QChar command, const QString& name) {
  switch (command.unicode()) {
    case u'e':
      return TProcessList::Exist(name);
    case u'i': {
      const QString info = TProcessList::InfoStr(name);
      std::fputs((info + u'\n').toUtf8().constData(), stdout);
      return !info.isEmpty();
    }
    case u't':
      return TProcessList::ExistThenTerminate(name);
    default:
      return false;
  }
}

}  // namespace

// Exit code 1 when the command succeeded, 0 for every kind of failure.
int main(int argc, char* argv[]) {
  if (argc < 2) return 0;
  const QString first = QString::fromLocal8Bit(argv[1]);
  const QChar command = first.isEmpty() ? QChar() : first.front().toLower();
  if (argc == 2 && command == u'h') std::fputs(kUsage, stdout);
  const QString name = argc > 2 ? QFile::decodeName(argv[2]) : QString();
  return RunCommand(command, name) ? 1 : 0;
}
