#include "ToolRun.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>

namespace {
// Generous: an instrumented build on a loaded machine is slow, and a pass never waits this long.
constexpr int kTimeoutMs = 60'000;
}  // namespace

TToolResult RunTool(const QString& program, const QStringList& arguments,
                    const QProcessEnvironment& environment) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(program, arguments);
  if (!process.waitForFinished(kTimeoutMs) || process.exitStatus() != QProcess::NormalExit) {
    ADD_FAILURE() << program.toStdString()
                  << " did not finish normally: " << process.errorString().toStdString();
    return {};
  }
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

TSleeper::TSleeper(const QString& executable) {
  FProcess.start(executable, {QStringLiteral("300")});
  // Started means the program has been executed, so /proc shows its name from now on.
  EXPECT_TRUE(FProcess.waitForStarted(kTimeoutMs)) << FProcess.errorString().toStdString();
}

TSleeper::~TSleeper() {
  FProcess.kill();
  FProcess.waitForFinished(kTimeoutMs);
}

bool TSleeper::WaitKilled() {
  return FProcess.waitForFinished(kTimeoutMs) && FProcess.exitStatus() == QProcess::CrashExit;
}

void CopySleepProgram(const QString& path) {
  const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
  ASSERT_FALSE(sleep.isEmpty());
  ASSERT_TRUE(QFile::copy(sleep, path));
  ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner));
}
