#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// What a finished console program left: its exit code and everything it wrote to stdout.
struct TToolResult {
  int ExitCode = -1;
  QString Output;
};

TToolResult RunTool(
    const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// A copy of the system's "sleep" under a name of our choosing, since a process's name is its
// executable's file name. Runs until it is ended; the destructor ends it otherwise.
class TSleeper {
 public:
  explicit TSleeper(const QString& executable);
  ~TSleeper();

  quint32 Pid() const { return static_cast<quint32>(FProcess.processId()); }
  bool Running() const { return FProcess.state() == QProcess::Running; }
  // True when the process ended by a signal within the bound.
  bool WaitKilled();

 private:
  QProcess FProcess;
};

// Copies the system's "sleep" program to path, so that processes run under that file name.
void CopySleepProgram(const QString& path);
