#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

#include "foundation/MsgRouter.h"

class QObject;
class QWidget;

// The translator of one form or frame: a list of (object, property, key) whose texts come from the
// form's section of the catalogue "i18n.dat" in the current language, applied when it starts and
// again on "enLanguageChanged". The localisation service (Ti18n) must exist before it starts.
//
// Keys: a property is "<objectName>.<property>" ("ButtonAbout.text", "TvMain.windowTitle"); a
// literal used in code is keyed by the MD5 of its English text (write it in the catalogue as the
// quoted English text). The text a property has when the translator starts is its English text.
class TFormTranslator {
 public:
  // ASection: the catalogue section; empty means the class name of ARoot.
  explicit TFormTranslator(QWidget& ARoot, QString ASection = QString());
  ~TFormTranslator();
  TFormTranslator(const TFormTranslator&) = delete;
  TFormTranslator& operator=(const TFormTranslator&) = delete;

  // Adds one property of AObject (kept until AObject is destroyed).
  void Add(QObject& AObject, const char* AProperty);
  // Adds the texts of the root and of every named descendant that the catalogue section has a
  // key for: the window title, the texts of labels, buttons and actions, group box titles, edit
  // hints and tool tips. A label that code fills has no key and keeps its value.
  void AddTexts();
  // The translation of a literal used in code; its English text when the catalogue lacks it.
  QString Literal(const QString& AEnglish) const;

  // Runs before each translation pass (at the start and on every language change).
  std::function<void()> OnBeforeTranslate;
  // Runs after each pass: sets the texts that code composes (headers, menus, hints from literals).
  std::function<void()> OnTranslate;

  // AddTexts, then the first pass, then follows the language. Called once, by TvForm::Init for a
  // form; a frame calls it after its setupUi.
  void Start();
  // One translation pass.
  void Translate();

 private:
  struct TEntry {
    QPointer<QObject> Object;
    QByteArray Property;
    QString Key;
    QString English;
  };

  QString Section() const;

  QWidget& FRoot;
  QString FSection;
  std::vector<TEntry> FEntries;
  TProc FLanguageChanged;
};
