// Renders every registered window, page and dialog in each of the six languages over a demo data
// folder, offscreen, to OUTDIR/<language>/<FormClass>[-state].png, and writes the registered
// files next to them. Prints what it cannot draw, text drawn as boxes and text that may be cut;
// exits 1 when a shot failed or a text has no font.

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QWidget>
#include <cstdio>

#include "DemoData.h"
#include "ProcessObjects.h"
#include "Shots.h"
#include "Startup.h"
#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/DB.h"
#include "model/DataFolder.h"
#include "model/I18n.h"
#include "model/I18nCatalogue.h"
#include "model/I18nCommon.h"
#include "view/framework/Application.h"
#include "view/framework/Fonts.h"
#include "view/framework/MessageBox.h"
#include "view/framework/QtLanguage.h"

namespace {

// The language folders in the order of the language index.
const char* const LanguageCodes[] = {"ko", "en", "zh", "fi", "sv", "it"};

void Print(const QString& AText) {
  std::fprintf(stderr, "%s\n", qUtf8Printable(AText));
}

// The language as the preferences switch it, with the date format a first start gives it.
void LanguageSet(TDB& ADB, int ALanguage) {
  ADB.Option().SetLanguage(ALanguage);
  ADB.Option().SetDateFormat(TDateFormatHelper::CreateFromI18nCode(ALanguage));
  Router().Notify(QString::fromLatin1(RouterKey::enLanguageChanged));
}

// Whether some character of AText has no glyph in AFont nor in any font Qt falls back to.
bool DrawnAsBoxes(QString AText, const QFont& AFont) {
  AText.replace(QLatin1Char('\n'), QLatin1Char(' '));
  QTextLayout layout(AText, AFont);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  for (const QGlyphRun& run : layout.glyphRuns())
    for (const quint32 glyph : run.glyphIndexes())
      if (glyph == 0) return true;
  return false;
}

struct TText {
  const QWidget* Widget;
  QString Text;
};

std::vector<TText> TextsOf(const QWidget& ARoot) {
  std::vector<TText> texts{{&ARoot, ARoot.windowTitle()}};
  for (const QWidget* w : ARoot.findChildren<QWidget*>()) {
    if (const auto* label = qobject_cast<const QLabel*>(w)) texts.push_back({w, label->text()});
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
      texts.push_back({w, button->text()});
    if (const auto* box = qobject_cast<const QGroupBox*>(w)) texts.push_back({w, box->title()});
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
      texts.push_back({w, edit->placeholderText()});
    if (const auto* combo = qobject_cast<const QComboBox*>(w))
      for (int i = 0; i < combo->count(); ++i) texts.push_back({w, combo->itemText(i)});
  }
  return texts;
}

// A label or button narrower than its text needs, as drawn.
bool MayBeCut(const QWidget& AWidget) {
  const auto* label = qobject_cast<const QLabel*>(&AWidget);
  const bool candidate = (label && !label->wordWrap() && label->pixmap().isNull()) ||
                         qobject_cast<const QAbstractButton*>(&AWidget);
  return candidate && AWidget.isVisible() && AWidget.width() < AWidget.minimumSizeHint().width();
}

QString NameOf(const QWidget& AWidget) {
  return AWidget.objectName().isEmpty() ? QLatin1String(AWidget.metaObject()->className())
                                        : AWidget.objectName();
}

// Checks the texts of the drawn widget; false when one is drawn as boxes.
bool TextsCheck(const QWidget& AWidget, const QString& AShot) {
  bool ok = true;
  for (const TText& text : TextsOf(AWidget)) {
    if (text.Text.isEmpty()) continue;
    if (DrawnAsBoxes(text.Text, text.Widget->font())) {
      Print(QStringLiteral("%1: %2 draws boxes for \"%3\"")
                .arg(AShot, NameOf(*text.Widget), text.Text));
      ok = false;
    }
    if (MayBeCut(*text.Widget))
      Print(QStringLiteral("%1: %2 may cut \"%3\"").arg(AShot, NameOf(*text.Widget), text.Text));
  }
  return ok;
}

bool PictureTake(TShotContext& AContext, const TShot& AShot, const QString& APath) {
  QWidget* widget = AShot.Make(AContext);
  if (!widget) throw Exception(QStringLiteral("the shot made no widget"));
  if (widget->isWindow() && !widget->testAttribute(Qt::WA_Resized))
    widget->resize(widget->sizeHint().expandedTo(widget->minimumSizeHint()));
  widget->show();
  // Layouts and polish run from posted events.
  QCoreApplication::sendPostedEvents();
  const bool ok = TextsCheck(*widget, AContext.LanguageCode() + "/" + AShot.Name);
  if (!widget->grab().save(APath, "PNG"))
    throw Exception(QStringLiteral("%1 cannot be written").arg(APath));
  widget->hide();
  return ok;
}

bool ShotTake(int ALanguage, const QString& AFolder, const TShot& AShot) {
  TShotContext context(ALanguage, QLatin1String(LanguageCodes[ALanguage]), AFolder);
  const QString path =
      QDir(AFolder).filePath(AShot.Make ? AShot.Name + QStringLiteral(".png") : AShot.Name);
  try {
    if (AShot.Make) return PictureTake(context, AShot, path);
    AShot.Write(context, path);
    if (!QFileInfo::exists(path)) throw Exception(QStringLiteral("no file was written"));
    return true;
  } catch (const std::exception& E) {
    Print(QStringLiteral("%1/%2: %3")
              .arg(context.LanguageCode(), AShot.Name, QString::fromUtf8(E.what())));
    return false;
  }
}

int Run(const QString& AOutFolder) {
  QTemporaryDir data;
  if (!data.isValid() || !QDir::setCurrent(data.path()))
    throw Exception(QStringLiteral("No data folder for the demo"));
  LayDataFolder(ShareFolder(), data.path());
  // The program's order: process objects, database, localisation, then the forms.
  const TProcessObjects processObjects;
  TDB db(data.path());
  DemoDataLay(db);
  LanguageSet(db, icEnglish);
  const Ti18n localisation(data.path());
  const TLanguageFont languageFont;
  const TQtLanguage qtLanguage;
  std::vector<std::shared_ptr<void>> kept;
  for (const TSetup& setup : RegisteredSetups()) kept.push_back(setup.Make());

  bool ok = true;
  const std::vector<TShot> shots = RegisteredShots();
  for (int language = 0; language < TCatalogue::LanguageCount; ++language) {
    const QString folder = QDir(AOutFolder).filePath(QLatin1String(LanguageCodes[language]));
    if (!QDir().mkpath(folder)) throw Exception(QStringLiteral("%1 cannot be made").arg(folder));
    LanguageSet(db, language);
    for (const TShot& shot : shots) ok = ShotTake(language, folder, shot) && ok;
  }
  // The program's forms go first, newest first, while every service still exists.
  while (!kept.empty()) kept.pop_back();
  Print(QStringLiteral("%1 shots in %2 languages to %3")
            .arg(shots.size())
            .arg(TCatalogue::LanguageCount)
            .arg(AOutFolder));
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Drawn offscreen always: the pictures do not depend on a desktop.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() != 2) {
    Print(QStringLiteral("usage: %1 OUTDIR").arg(arguments.value(0)));
    return 2;
  }
  ApplyStyleLight(application);
  // Nobody answers a box offscreen: what would be shown is printed and answered with its default.
  SetMessageBoxFunc([](const TMessageRequest& ARequest) {
    Print(QStringLiteral("message box: %1").arg(ARequest.Text));
    return ARequest.DefaultButton != QMessageBox::NoButton ? ARequest.DefaultButton
                                                           : QMessageBox::Ok;
  });
  try {
    return Run(QDir(arguments[1]).absolutePath());
  } catch (const std::exception& E) {
    Print(QString::fromUtf8(E.what()));
    return 1;
  }
}
