/*
 * Keeps a list of (object, property) pairs for one form and writes into each one the catalogue's
 * text for the current language. AddTexts scans the form for named objects whose keys the
 * catalogue section knows, and records each with the text it holds at that moment as its English
 * text. Translate sets every recorded property through a TTranslator of the section, between the
 * two hooks. Start runs both, then subscribes Translate to the router's language change; the
 * destructor ends that subscription.
 */
#include "view/framework/FormTranslator.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>

#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/I18n.h"
#include "model/I18nCommon.h"

namespace {

const QString LanguageChangedKey = QString::fromLatin1(RouterKey::enLanguageChanged);

// The text properties worth translating on AObject.
std::vector<const char*> TextProperties(const QObject& AObject) {
  // A label, a button or an action gives "text", and a widget of any kind gives its tool tip, so
  // one object may give several properties.
  std::vector<const char*> properties;
  if (qobject_cast<const QLabel*>(&AObject) || qobject_cast<const QAbstractButton*>(&AObject) ||
      qobject_cast<const QAction*>(&AObject))
    properties.push_back("text");
  if (qobject_cast<const QGroupBox*>(&AObject)) properties.push_back("title");
  if (qobject_cast<const QLineEdit*>(&AObject)) properties.push_back("placeholderText");
  if (AObject.isWidgetType()) properties.push_back("toolTip");
  // The framework's own widgets: the hint of a TCombobox, the caption of a TgImgEnable.
  for (const char* own : {"textHint", "caption"})
    if (AObject.metaObject()->indexOfProperty(own) >= 0) properties.push_back(own);
  return properties;
}

}  // namespace

TFormTranslator::TFormTranslator(QWidget& ARoot, QString ASection)
    : FRoot(ARoot), FSection(std::move(ASection)) {}

TFormTranslator::~TFormTranslator() {
  if (!FLanguageChanged) return;
  try {
    Router().RemoveHandler(LanguageChangedKey, FLanguageChanged);
  } catch (const Exception&) {
    // A form that outlives the router has no subscription left to end.
  }
}

void TFormTranslator::Add(QObject& AObject, const char* AProperty) {
  FEntries.push_back({&AObject, AProperty,
                      AObject.objectName() + QLatin1Char('.') + QLatin1String(AProperty),
                      AObject.property(AProperty).toString()});
}

void TFormTranslator::AddTexts() {
  // Only what the catalogue translates: a value label that code fills must keep its value.
  const TCatalogue& catalogue = i18n().Localizer().Catalogue();
  const QString section = Section();
  const auto addKnown = [&](QObject& AObject, const char* AProperty) {
    const QString key = AObject.objectName() + QLatin1Char('.') + QLatin1String(AProperty);
    if (catalogue.Find(section, key, icEnglish)) Add(AObject, AProperty);
  };
  addKnown(FRoot, "windowTitle");
  for (QObject* object : FRoot.findChildren<QObject*>()) {
    // Unnamed objects would all share the key ".<property>", and Qt names its internal children
    // with "qt_", so both are skipped.
    if (object->objectName().isEmpty() || object->objectName().startsWith(QLatin1String("qt_")))
      continue;
    for (const char* property : TextProperties(*object)) addKnown(*object, property);
  }
}

QString TFormTranslator::Section() const {
  return FSection.isEmpty() ? QLatin1String(FRoot.metaObject()->className()) : FSection;
}

QString TFormTranslator::Literal(const QString& AEnglish) const {
  return TTranslator(i18n().Localizer(), Section()).Literal(AEnglish);
}

void TFormTranslator::Start() {
  // AddTexts must run before the first pass because it records each property's current text as the
  // English text, which the pass then replaces.
  AddTexts();
  Translate();
  FLanguageChanged = MakeProc([this] { Translate(); });
  Router().On(LanguageChangedKey, FLanguageChanged);
}

void TFormTranslator::Translate() {
  if (OnBeforeTranslate) OnBeforeTranslate();
  const TTranslator translator(i18n().Localizer(), Section());
  // An entry whose object was destroyed has a null QPointer and is skipped, so a form may delete
  // children after Start.
  for (const TEntry& entry : FEntries)
    if (entry.Object)
      entry.Object->setProperty(entry.Property.constData(),
                                translator.Property(entry.Key, entry.English));
  if (OnTranslate) OnTranslate();
}
