#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

// What a shot is made in: the language of this round and its output folder.
class TShotContext {
 public:
  TShotContext(int ALanguage, QString ALanguageCode, QString AFolder)
      : FLanguage(ALanguage),
        FLanguageCode(std::move(ALanguageCode)),
        FFolder(std::move(AFolder)) {}

  // Language index 0..5 and its folder name (ko en zh fi sv it).
  int Language() const { return FLanguage; }
  const QString& LanguageCode() const { return FLanguageCode; }
  // The language's output folder.
  const QString& Folder() const { return FFolder; }

  // Hands AWidget (and with it its children) to the runner, which deletes it after the shot.
  // A shot that shows a form the program already owns returns it without calling Own.
  template <typename W>
  W* Own(std::unique_ptr<W> AWidget) {
    W* widget = AWidget.get();
    FOwned.emplace_back(std::move(AWidget));
    return widget;
  }

 private:
  int FLanguage;
  QString FLanguageCode;
  QString FFolder;
  std::vector<std::unique_ptr<QWidget>> FOwned;
};

// A picture shot: the widget to draw, in the state the shot put it in. A window keeps the size
// the shot gave it, else it takes its size hint. Saved as <Folder>/<Name>.png.
using TShotMake = std::function<QWidget*(TShotContext&)>;
// A file shot: writes the file APath (<Folder>/<Name>) through the code the program runs.
using TShotWrite = std::function<void(TShotContext&, const QString& APath)>;
// A set-up step, run once after the program's objects exist and before the first shot: creates
// the forms the program owns (main window, docked pages). What it returns lives until the end;
// set-ups run in ascending AOrder.
using TShotSetup = std::function<std::shared_ptr<void>()>;

// The registered shots. Each area registers its own from a file screens/<area>*.cpp with static
// registrars, so nobody edits a shared list:
//
//   namespace {
//   const TShotRegistrar date("TfrDate", [](TShotContext& AContext) {
//     auto host = AContext.Own(std::make_unique<QWidget>());
//     ...
//     return host;
//   });
//   const TShotRegistrar report("report.pdf", [](TShotContext&, const QString& APath) { ... });
//   const TShotRegistrar forms(10, [] { return std::make_shared<TProgramForms>(); });
//   }
struct TShotRegistrar {
  // AName: "<FormClass>" or "<FormClass>-<state>".
  TShotRegistrar(const char* AName, TShotMake AMake);
  // AFileName: the file's name in the language folder ("report.pdf").
  TShotRegistrar(const char* AFileName, TShotWrite AWrite);
  TShotRegistrar(int AOrder, TShotSetup ASetup);
};

struct TShot {
  QString Name;
  TShotMake Make;
  TShotWrite Write;
};

struct TSetup {
  int Order;
  TShotSetup Make;
};

// Every shot sorted by name, every set-up by order.
std::vector<TShot> RegisteredShots();
std::vector<TSetup> RegisteredSetups();
