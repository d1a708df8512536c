#include "view/framework/Fonts.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QStringList>
#include <QWidget>

#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/I18n.h"

namespace {

const QString LanguageChangedKey = QString::fromLatin1(RouterKey::enLanguageChanged);

struct TSubstitution {
  QStringList Names;
  QStringList Families;
};

// What Qt does for a widget when the application's font changes, here for AWidget and then for
// its children, so each one resolves against a parent that already has the new font.
void ApplicationFontResolve(QWidget& AWidget) {
  QEvent change(QEvent::ApplicationFontChange);
  QCoreApplication::sendEvent(&AWidget, &change);
  for (QWidget* child : AWidget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    ApplicationFontResolve(*child);
}

}  // namespace

void FontSubstitutionsInstall() {
  const QStringList latin{QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")};
  // NanumGothic's blank maps back to U+0001 in a PDF's text layer; Barun Gothic's does not.
  const QStringList korean{QStringLiteral("NanumBarunGothic"), QStringLiteral("NanumGothic"),
                           QStringLiteral("DejaVu Sans")};
  const QStringList chinese{QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("DejaVu Sans")};
  const TSubstitution substitutions[] = {
      {{"Tahoma", "Segoe UI", "MS Shell Dlg 2", "MS Sans Serif", "Verdana", DefaultFontName()},
       latin},
      {{"Arial", "Helvetica"}, {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}},
      {{"나눔고딕", "Gulim", "굴림", "GulimChe", "Dotum", "돋움", "Malgun Gothic", "맑은 고딕"},
       korean},
      {{"SimSun", "宋体", "NSimSun", "SimHei", "黑体", "Microsoft YaHei", "微软雅黑"}, chinese},
  };
  for (const TSubstitution& substitution : substitutions)
    for (const QString& name : substitution.Names)
      if (QFont::substitutes(name) != substitution.Families) {
        QFont::removeSubstitutions(name);
        QFont::insertSubstitutions(name, substitution.Families);
      }
}

TLanguageFont::TLanguageFont() {
  Apply();
  FLanguageChanged = MakeProc([] { Apply(); });
  Router().On(LanguageChangedKey, FLanguageChanged);
}

TLanguageFont::~TLanguageFont() {
  try {
    Router().RemoveHandler(LanguageChangedKey, FLanguageChanged);
  } catch (const Exception&) {
    // Outliving the router, it has no subscription left to end.
  }
}

void TLanguageFont::Apply() {
  QFont font = QApplication::font();
  font.setFamilies({Ti18n::FontName()});
  QApplication::setFont(font);
  // Qt hands a new application font down from the windows, but stops at a widget with a style
  // sheet of its own or of a parent: such a widget, and all below it, would keep the old
  // language's font until the next start.
  for (QWidget* window : QApplication::topLevelWidgets()) ApplicationFontResolve(*window);
}
