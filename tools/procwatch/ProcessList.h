#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// One process of a snapshot. Domain stays empty, since Linux accounts have none; Usage,
// DefaultHeapID and ModuleID have no Linux counterpart and stay 0, as current Windows versions
// report them.
struct TProcess {
  QString Name;
  QString ExeName;
  QString UserName;
  QString Domain;
  QDateTime StartDateTime;
  quint64 MemoryUsage = 0;  // resident set in bytes; 64 bits, a 32-bit field wraps at 4 GiB
  quint32 Usage = 0;
  quint32 ProcessID = 0;
  quint32 DefaultHeapID = 0;
  quint32 ModuleID = 0;
  quint32 ThreadCount = 0;
  quint32 ParentProcessID = 0;
  qint32 PriClassBase = 0;  // the kernel's priority: 20 + nice, or below 0 for real-time
  quint64 StartTicks = 0;   // start in clock ticks since boot: with the PID, the process identity
};

// A snapshot of the running processes, read from a procfs tree, in ascending PID order.
class TProcessList {
 public:
  explicit TProcessList(QString procRoot = QStringLiteral("/proc"));

  void Clear() { FList.clear(); }
  void Refresh();

  qsizetype Count() const { return FList.size(); }
  const TProcess& Items(qsizetype Index) const { return FList.at(Index); }

  bool Exists(quint32 APID, qsizetype* atIndex = nullptr) const;
  bool Exists(const QString& Name, qsizetype* atIndex = nullptr) const;

  // Ends the listed process with SIGKILL, but only while the PID still belongs to the process
  // the snapshot saw: a PID reused since then is left alone. The own process is never ended: by
  // name, the first other process of that name is.
  bool TerminateProcess(quint32 APId) const;
  bool TerminateProcess(const QString& Name) const;

  QString GetInfoStr(qsizetype Index) const;

  static bool Exist(const QString& AName);
  static bool ExistThenTerminate(const QString& AName);
  static QString InfoStr(const QString& AName);

 private:
  QString GetProcessExeName(quint32 pid) const;
  QString GetProcessName(quint32 pid, const QString& exeName, const QString& statusName) const;
  QString GetProcessUser(quint32 pid) const;
  bool ReadStartTicks(quint32 pid, quint64& ticks) const;
  QString ProcPath(quint32 pid, const char* entry) const;

  QString FProcRoot;
  QList<TProcess> FList;
};
