/*
 * Feeds every seed file of each fuzz corpus directory to its fuzz entry point and expects each
 * call to return 0. A corpus directory with no files fails the test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

// Declared here so the test calls the same entry points the fuzzer starts from.
int SerialFuzzOneInput(const std::uint8_t* AData, std::size_t ASize);
int NfcFuzzOneInput(const std::uint8_t* AData, std::size_t ASize);

namespace {

// Every seed of each fuzz target's corpus runs through it as the fuzzer would start.
TEST(FuzzCorpusTest, NoSeedCrashes) {
  const struct {
    const char* Corpus;
    int (*Body)(const std::uint8_t*, std::size_t);
  } targets[] = {{"serial", SerialFuzzOneInput}, {"nfc", NfcFuzzOneInput}};
  for (const auto& target : targets) {
    const QDir corpus(QStringLiteral(TK_FUZZ_CORPUS "/") + QLatin1String(target.Corpus));
    const QStringList seeds = corpus.entryList(QDir::Files);
    // An empty corpus would let the loop pass without testing anything.
    ASSERT_FALSE(seeds.isEmpty()) << target.Corpus;
    for (const QString& seed : seeds) {
      QFile file(corpus.filePath(seed));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << seed.toStdString();
      const QByteArray data = file.readAll();
      EXPECT_EQ(target.Body(reinterpret_cast<const std::uint8_t*>(data.constData()),
                            static_cast<std::size_t>(data.size())),
                0)
          << target.Corpus << "/" << seed.toStdString();
    }
  }
}

}  // namespace
