#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

namespace tk_test {

// An environment variable for the life of the object. The C library reads the time zone again on
// both ends, so that "TZ" takes effect at once; for any other name that costs nothing.
class TScopedEnv {
 public:
  TScopedEnv(const char* AName, const QByteArray& AValue)
      : FName(AName), FSaved(qgetenv(AName)), FHad(qEnvironmentVariableIsSet(AName)) {
    qputenv(AName, AValue);
    tzset();
  }
  ~TScopedEnv() {
    if (FHad)
      qputenv(FName, FSaved);
    else
      qunsetenv(FName);
    tzset();
  }
  TScopedEnv(const TScopedEnv&) = delete;
  TScopedEnv& operator=(const TScopedEnv&) = delete;

 private:
  const char* FName;
  QByteArray FSaved;
  bool FHad;
};

}  // namespace tk_test
