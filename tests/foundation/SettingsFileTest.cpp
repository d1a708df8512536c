#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "foundation/Exceptions.h"
#include "foundation/SettingsFile.h"

namespace {

// A file of its own for each call: QSettings keeps what it read of a file for the whole process,
// and takes one rewritten within a clock tick at the same size for the one it has read.
QString Written(const QTemporaryDir& ADir, const QByteArray& AText) {
  static int written = 0;
  const QString name = ADir.filePath(QStringLiteral("TarvelKivra%1.ini").arg(++written));
  QFile file(name);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(AText);
  return name;
}

// A switch read with QVariant::toBool took every text but "", "0" and "false" for on: "no" and
// "off" switched on what they were meant to switch off.
TEST(SettingsFileTest, BooleanValuesAreReadStrictlyOrNamedAsErrors) {
  struct TCase {
    QByteArray Line;
    std::optional<bool> Expected;  // nullopt: an error
  };
  const TCase cases[] = {
      {"Enabled=true", true},  {"Enabled=TRUE", true},  {"Enabled=1", true},
      {"Enabled=yes", true},   {"Enabled=On", true},    {"Enabled = on ", true},
      {"Enabled=false", false}, {"Enabled=0", false},   {"Enabled=no", false},
      {"Enabled=OFF", false},  {"Enabled=No", false},   {"Enabled=maybe", std::nullopt},
      {"Enabled=", std::nullopt}, {"Enabled=2", std::nullopt}, {"Enabled=yes please", std::nullopt},
  };
  QTemporaryDir dir;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line.toStdString());
    const QString file = Written(dir, "[Log]\n" + c.Line + "\n");
    const TSettingsFile settings(file);
    if (c.Expected) {
      EXPECT_EQ(settings.Bool("Log/Enabled", !*c.Expected), *c.Expected);
      continue;
    }
    try {
      settings.Bool("Log/Enabled", false);
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_TRUE(e.Message().startsWith("The settings file \"" + QDir::toNativeSeparators(file) +
                                         "\", [Log] Enabled: '"))
          << e.Message().toStdString();
    }
  }
  const TSettingsFile absent(Written(dir, "[Log]\n"));
  EXPECT_TRUE(absent.Bool("Log/Enabled", true));
  EXPECT_FALSE(absent.Bool("Log/Enabled", false));
}

// A settings file that is there but unreadable was taken for an empty one without a word.
TEST(SettingsFileTest, AFileThatCannotBeReadIsAnErrorWithTheReason) {
  QTemporaryDir dir;
  QByteArray noise;
  // Bytes no INI reader accepts: a section that never closes, then binary.
  noise.append("[Log\n");
  for (int i = 0; i < 512; ++i) noise.append(static_cast<char>((i * 151 + 7) % 256));
  struct TCase {
    const char* Name;
    QString File;
    QString Reason;
  };
  const QString folder = dir.filePath("folder.ini");
  ASSERT_TRUE(QDir().mkpath(folder));
  const TCase cases[] = {
      {"random bytes", Written(dir, noise), "it is not INI text"},
      {"a folder", folder, "file to open is a directory"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      const TSettingsFile settings(c.File);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "The settings file \"" + QDir::toNativeSeparators(c.File) +
                                 "\" cannot be read: " + c.Reason);
    }
  }
  EXPECT_FALSE(TSettingsFile(dir.filePath("missing.ini")).Contains("Log/Enabled"));
}

}  // namespace
