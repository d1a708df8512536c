#pragma once

#include <QString>
#include <cstddef>

#include "viewmodel/VmMain.h"

// Opens the log file "TarvelKivra.log" in the data folder when its settings file switches it on
// ([Log] Enabled true, 1, yes or on); any value but those and their opposites raises, naming the
// file and the key, and the log stays closed. Called after the database service, which deletes the log files of earlier
// runs when it starts.
void OpenLogFileWhenSwitchedOn(const QString& ADataFolder);

// The view models, each subscribing in its constructor: their order is the order in which the
// handlers of a key run. The main view model drives the device facade of the service registry and
// opens its web pages with AOpenUrl. Freed in the reverse order.
void ViewModelsCreate(const TUrlOpener& AOpenUrl);
void ViewModelsFree();

// The process-wide objects, created before any window in the order their users rely on, and
// freed in the reverse order when the program ends. A creation that fails frees those created
// before it and raises.
class TProcessObjects {
 public:
  TProcessObjects();
  ~TProcessObjects();
  TProcessObjects(const TProcessObjects&) = delete;
  TProcessObjects& operator=(const TProcessObjects&) = delete;

 private:
  void FreeCreated();

  std::size_t FCreated = 0;
};
