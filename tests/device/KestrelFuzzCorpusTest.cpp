#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

int NfcFuzzOneInput(const std::uint8_t* AData, std::size_t ASize);

namespace {

// Every seed of the NFC fuzz target's corpus runs through it as the fuzzer would start.
TEST(KestrelFuzzCorpusTest, NoSeedCrashes) {
  const QDir corpus(QStringLiteral(TK_NFC_FUZZ_CORPUS));
  const QStringList seeds = corpus.entryList(QDir::Files);
  ASSERT_FALSE(seeds.isEmpty());
  for (const QString& seed : seeds) {
    QFile file(corpus.filePath(seed));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << seed.toStdString();
    const QByteArray data = file.readAll();
    EXPECT_EQ(NfcFuzzOneInput(reinterpret_cast<const std::uint8_t*>(data.constData()),
                              static_cast<std::size_t>(data.size())),
              0)
        << seed.toStdString();
  }
}

}  // namespace
