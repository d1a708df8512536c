#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize);

namespace {

// Every seed of the fuzz target's corpus runs through it as the fuzzer would start.
TEST(SerialFuzzCorpusTest, NoSeedCrashes) {
  const QDir corpus(QStringLiteral(TK_SERIAL_FUZZ_CORPUS));
  const QStringList seeds = corpus.entryList(QDir::Files);
  ASSERT_FALSE(seeds.isEmpty());
  for (const QString& seed : seeds) {
    QFile file(corpus.filePath(seed));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << seed.toStdString();
    const QByteArray data = file.readAll();
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                     static_cast<std::size_t>(data.size())),
              0)
        << seed.toStdString();
  }
}

}  // namespace
