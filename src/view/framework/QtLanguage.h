#pragma once

#include <QString>
#include <memory>

#include "foundation/MsgRouter.h"

class QTranslator;

// Qt's own dialogs and buttons (file dialogs, the Yes/No/OK/Cancel of message boxes, the print
// dialog) speak the current language: Qt's catalogue of that language, as the system installs it,
// at creation and on every "enLanguageChanged". English needs none. Without the catalogue those
// texts stay English and nothing else changes. Created after the localisation service.
class TQtLanguage {
 public:
  TQtLanguage();
  ~TQtLanguage();
  TQtLanguage(const TQtLanguage&) = delete;
  TQtLanguage& operator=(const TQtLanguage&) = delete;

  // The file name Qt's catalogue of the language index has ("qt_fi", "qt_zh_CN"); empty for
  // English.
  static QString CatalogueName(int ALanguage);
  // Whether a catalogue of the current language is installed in the application.
  bool Loaded() const;

 private:
  void Apply();

  std::unique_ptr<QTranslator> FTranslator;
  TProc FLanguageChanged;
};
