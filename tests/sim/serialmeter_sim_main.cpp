// Serves a simulated serial meter on a pseudo-terminal, so the program can be run against it:
// start this, then point the program's "Comport" at the printed device path.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

#include "sim/SerialMeterFrames.h"
#include "sim/SerialMeterSim.h"

namespace {

// Readings an hour apart, newest first as a meter sends them, with values and meal marks varying.
std::vector<TBytes> Readings(const TSerialMeterScript& AScript, int ACount) {
  std::vector<TBytes> records;
  // Reading i lies i hours before June 28, 2024 at 23 h. For example, i = 0 is 23:00 on the 28th
  // and i = 25 is 22:55 on the 27th.
  for (int i = 0; i < ACount; ++i) {
    const int hoursBack = i;
    SerialMeterFrames::TReading reading;
    reading.Year = 2024;
    reading.Month = 6;
    reading.Day = 28 - hoursBack / 24;
    reading.Hour = 23 - hoursBack % 24;
    reading.Minute = (i * 7) % 60;
    // Values run from 70 to 299: i = 3 gives 70 + 111 = 181. The meal mark cycles 16, 32, 0 with
    // i.
    reading.Value = 70 + (i * 37) % 230;
    reading.Event = (i % 3 == 0) ? 16 : (i % 3 == 1 ? 32 : 0);
    reading.Glucose = reading.Value;
    reading.TC = 150 + i % 80;
    reading.TG = 100 + i % 60;
    reading.HDL = 40 + i % 30;
    reading.BarCode = "LOT" + QByteArray::number(1000 + i);
    // Each frame is built with the script's header and model, so those must be set before this is
    // called.
    records.push_back(SerialMeterFrames::Record(AScript.Header, AScript.Model, reading));
  }
  return records;
}

std::uint8_t HexByte(const QString& AText, std::uint8_t ADefault) {
  bool ok = false;
  const uint value = AText.toUInt(&ok, 16);
  // Text that is not hex or lies above FFh falls back to ADefault, and so does an unset option,
  // which gives empty text.
  return ok && value <= 0xFF ? static_cast<std::uint8_t>(value) : ADefault;
}

QString Hex(const TBytes& ABytes) {
  return QByteArray(reinterpret_cast<const char*>(ABytes.data()),
                    static_cast<qsizetype>(ABytes.size()))
      .toHex()
      .toUpper();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("A simulated serial meter on a pseudo-terminal."));
  parser.addHelpOption();
  parser.addOption({QStringLiteral("model"), QStringLiteral("Model byte in hex (30 by default)."),
                    QStringLiteral("hex")});
  parser.addOption({QStringLiteral("header"), QStringLiteral("Header byte in hex (53 by default)."),
                    QStringLiteral("hex")});
  parser.addOption({QStringLiteral("records"),
                    QStringLiteral("Number of stored readings (20 by default)."),
                    QStringLiteral("count")});
  parser.addOption(
      {QStringLiteral("paced"), QStringLiteral("Send and receive at the pace of 38400 baud.")});
  parser.addOption({QStringLiteral("no-id"),
                    QStringLiteral("The meter carries the factory's identifier, not one of its "
                                   "own: the program writes it one, then the date.")});
  parser.process(app);

  TSerialMeterScript script;
  script.Model = HexByte(parser.value(QStringLiteral("model")), 0x30);
  // The header's default follows the model: model 50h gets 73h, and any other model gets 53h.
  script.Header =
      HexByte(parser.value(QStringLiteral("header")), script.Model == 0x50 ? 0x73 : 0x53);
  const int count = parser.isSet(QStringLiteral("records"))
                        ? parser.value(QStringLiteral("records")).toInt()
                        : 20;
  // toInt gives 0 for text that is not a number, which means no records. The count is clamped to 0
  // to FFFFh.
  script.Records = Readings(script, std::clamp(count, 0, 0xFFFF));
  script.Paced = parser.isSet(QStringLiteral("paced"));
  if (parser.isSet(QStringLiteral("no-id"))) {
    // With --no-id, the ID and the identifier code are all AAh bytes.
    script.ID = TBytes(3, 0xAA);
    script.IDCode = TBytes(16, 0xAA);
  }

  TSerialMeterSim meter(script);
  // The port path goes to stdout on its own line and is flushed at once, so a script reading the
  // first line gets it; progress messages go to stderr.
  std::printf("%s\n", qPrintable(meter.PortName()));
  std::fflush(stdout);
  std::string line;
  do {
    std::fprintf(stderr, "Meter waits for the host to open the port...\n");
    meter.Start();
    // Waits in one-second steps, with no limit, until the transfer ends.
    while (!meter.WaitFinished(std::chrono::seconds(1))) {
    }
    std::fprintf(stderr, "Transfer ended. ID %s, IDCode %s, clock %s.\n",
                 qPrintable(Hex(meter.ID())), qPrintable(Hex(meter.IDCode())),
                 qPrintable(meter.Clock()));
    std::fprintf(stderr, "Press Enter for the next transfer, Ctrl-D to quit.\n");
  } while (std::getline(std::cin, line));
  return 0;
}
