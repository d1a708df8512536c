/*
 * Tests from the command line whether a present device matches a text. The first argument's first
 * character, lower-cased, picks the search: d for the description, h for the hardware identifier;
 * the second argument is the text. A lone "?" prints the usage; unknown letters and a missing text
 * give exit code 0.
 */
#include <cstdio>

#include "DeviceInfoList.h"

namespace {

const char kUsage[] =
    "procwatch [comaand] [param] exitcode: 0(fail), 1(Success)\n"
    "   h: find by hardware-id\n"
    "   d: find by device-desc\n"
    "   ?: help\n";

bool RunCommand(QChar command, const QString& text) {
  switch (command.unicode()) {
    case u'd':
      return TDeviceInfoList::ExistsByDevDesc(text);
    case u'h':
      return TDeviceInfoList::ExistsByHardwareID(text);
    default:
      return false;
  }
}

}  // namespace

// Exit code 1 when a device matched (or for the help), 0 for every kind of failure.
int main(int argc, char* argv[]) {
  if (argc < 2) return 0;
  const QString first = QString::fromLocal8Bit(argv[1]);
  const QChar command = first.isEmpty() ? QChar() : first.front().toLower();
  if (argc == 2 && command == u'?') {
    std::fputs(kUsage, stdout);
    return 1;
  }
  const QString text = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
  return RunCommand(command, text) ? 1 : 0;
}
