/*
 * Keeps at most one Qt translator installed in the application: the one for the current language's
 * Qt catalogue. Apply removes the installed translator, looks up the catalogue name for the
 * language code, and installs a fresh translator only when the file loads. The constructor applies
 * once and subscribes Apply to the router's language change.
 */
#include "view/framework/QtLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "foundation/Exceptions.h"
#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/I18n.h"
#include "model/I18nCommon.h"

namespace {

const QString LanguageChangedKey = QString::fromLatin1(RouterKey::enLanguageChanged);

// Some languages' catalogues are of an older Qt, which kept the standard buttons' texts under the
// button box: asked under today's context, the same texts are found there.
class TQtTranslator : public QTranslator {
 public:
  QString translate(const char* AContext, const char* ASource, const char* ADisambiguation,
                    int AN) const override {
    const QString text = QTranslator::translate(AContext, ASource, ADisambiguation, AN);
    // Only an empty answer under the "QPlatformTheme" context is asked again, under
    // "QDialogButtonBox"; every other text is returned as found.
    if (!text.isEmpty() || qstrcmp(AContext, "QPlatformTheme") != 0) return text;
    return QTranslator::translate("QDialogButtonBox", ASource, ADisambiguation, AN);
  }
};

}  // namespace

TQtLanguage::TQtLanguage() {
  Apply();
  FLanguageChanged = MakeProc([this] { Apply(); });
  Router().On(LanguageChangedKey, FLanguageChanged);
}

TQtLanguage::~TQtLanguage() {
  // The translator is removed from the application before the unique_ptr deletes it, so Qt keeps
  // no pointer to a destroyed translator.
  if (FTranslator) QCoreApplication::removeTranslator(FTranslator.get());
  try {
    Router().RemoveHandler(LanguageChangedKey, FLanguageChanged);
  } catch (const Exception&) {
    // Outliving the router, it has no subscription left to end.
  }
}

QString TQtLanguage::CatalogueName(int ALanguage) {
  switch (ALanguage) {
    case icKorean:
      return QStringLiteral("qt_ko");
    case icChinese:
      return QStringLiteral("qt_zh_CN");
    case icFinnish:
      return QStringLiteral("qt_fi");
    case icSwedish:
      return QStringLiteral("qt_sv");
    case icItalian:
      return QStringLiteral("qt_it");
    default:
      return QString();
  }
}

bool TQtLanguage::Loaded() const {
  return FTranslator != nullptr;
}

void TQtLanguage::Apply() {
  if (FTranslator) QCoreApplication::removeTranslator(FTranslator.get());
  FTranslator.reset();
  const QString name = CatalogueName(CurrentI18nCode());
  // English, and any language without a case above, gets no translator.
  if (name.isEmpty()) return;
  auto translator = std::make_unique<TQtTranslator>();
  // A catalogue that fails to load leaves no translator, and Loaded answers false.
  if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return;
  QCoreApplication::installTranslator(translator.get());
  FTranslator = std::move(translator);
}
