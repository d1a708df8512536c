/*
 * Tests the log interface with a sink that records each line's kind, text and sender class, with a
 * file sink, and with the global log. ILog's overloads turn packets and format strings into tagged
 * text: packet bytes become hex after a [snd] or [rcv] prefix with an optional tag, and a bool
 * overload chooses the kind. A closed file sink formats nothing, so bad formats throw only once it
 * is open. The global log falls back to a silent sink when given null.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <thread>
#include <vector>

#include "foundation/Exceptions.h"
#include "foundation/LogSink.h"
#include "foundation/Object.h"

namespace {

class TSender : public TObject {};

// Keeps every line it is given.
class TCapturingLog : public TLogSink {
 public:
  struct TLine {
    TLogKind Kind;
    QString Text;
    QString Sender;
    bool operator==(const TLine&) const = default;
  };
  std::vector<TLine> Lines;

 protected:
  void Write(TLogKind AKind, const QString& AText, const TObject* ASender) override {
    // The sender's class name, or an empty string when there is no sender.
    Lines.push_back({AKind, AText, ASender ? ASender->ClassName() : QString()});
  }
};

using K = TLogKind;

TEST(LogTest, PacketsAndMessagesHaveTheirTextAndKind) {
  TCapturingLog log;
  ILog& i = log;
  const TBytes data{0x02, 0xA0};
  const TSender sender;
  i.Snd(data);
  i.Snd("Tag", data);
  i.Rcv("%s", {QString("hsReadMeasure")}, data);
  i.Rcv(false, data);
  i.Rcv(true, data);
  i.Snd(false, "%s.%d", {QString("x"), 1}, data);
  i.Msg("OnSocketLog: %s", {QString("open")});
  i.Msg("Tag", data);
  i.Msg(true, "ok");
  i.Msg(false, "%s", {QString("bad")});
  i.Error("failed", data);
  i.Error(&sender, "by %s", {QString("sender")});

  // A false flag makes a packet line an error and a true one a received line; Msg's flag chooses
  // condition true or false. Error with bytes writes two lines, the message and then the hex.
  const std::vector<TCapturingLog::TLine> expected{
      {K::lkSent, "[snd]02A0", ""},
      {K::lkSent, "[snd.Tag]02A0", ""},
      {K::lkReceived, "[rcv.hsReadMeasure]02A0", ""},
      {K::lkError, "[rcv]02A0", ""},
      {K::lkReceived, "[rcv]02A0", ""},
      {K::lkError, "[snd.x.1]02A0", ""},
      {K::lkDefault, "OnSocketLog: open", ""},
      {K::lkDefault, "[Tag]02A0", ""},
      {K::lkConditionTrue, "ok", ""},
      {K::lkConditionFalse, "bad", ""},
      {K::lkError, "failed", ""},
      {K::lkError, "02A0", ""},
      {K::lkError, "by sender", "TSender"},
  };
  EXPECT_EQ(log.Lines, expected);
}

TEST(LogTest, FormatMismatchRaisesBeforeAnythingIsWritten) {
  TCapturingLog log;
  // Formatting a string with %d throws EConvertError, and no line reaches the sink.
  EXPECT_THROW(log.Msg("%d", {QString("x")}), EConvertError);
  EXPECT_TRUE(log.Lines.empty());
}

// Packets carry readings and conversions log every bad slot: with the log off, no line is built.
TEST(LogTest, NothingIsFormattedWhileTheFileIsClosed) {
  QTemporaryDir dir;
  TLogFile log;
  EXPECT_FALSE(log.Enabled());
  // While closed, the mismatched format is never built, so nothing throws.
  EXPECT_NO_THROW(log.Error("%d", {QString("x")}, TBytes{1}));
  EXPECT_NO_THROW(log.Rcv("%d", {QString("x")}, TBytes{1}));
  ASSERT_TRUE(log.Open(dir.filePath("TarvelKivra.log")));
  EXPECT_TRUE(log.Enabled());
  EXPECT_THROW(log.Error("%d", {QString("x")}, TBytes{1}), EConvertError);
}

TEST(LogTest, FileSinkIsSilentUntilOpenedAndKeepsLinesWholeFromTwoThreads) {
  QTemporaryDir dir;
  const QString path = dir.filePath("TarvelKivra.log");
  TLogFile log;
  // Before Open nothing is written and no file is created.
  log.Msg("not written");
  EXPECT_FALSE(QFile::exists(path));

  ASSERT_TRUE(log.Open(path));
  // Each thread writes 500 lines of 40 identical letters; every line read back must end in a full
  // run of one letter, and there must be 1000 lines, so no two lines are interleaved.
  auto writer = [&log](const char* AText) {
    for (int i = 0; i < 500; ++i) log.Msg(QString::fromLatin1(AText));
  };
  std::thread a(writer, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
  std::thread b(writer, "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
  a.join();
  b.join();
  log.Close();

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  int lines = 0;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    EXPECT_TRUE(line.endsWith(QString(40, 'a')) || line.endsWith(QString(40, 'b')))
        << line.toStdString();
    ++lines;
  }
  EXPECT_EQ(lines, 1000);
}

TEST(LogTest, GlobalLogIsSilentByDefault) {
  auto capture = std::make_shared<TCapturingLog>();
  SetLog(capture);
  Log().Msg("seen");
  // After null is set, the log writes to a silent sink, so the capture keeps only the first line.
  SetLog(nullptr);
  Log().Msg("into the silent sink");
  EXPECT_EQ(capture->Lines.size(), 1u);
}

}  // namespace
