/*
 * Installs on a line edit one child filter object that judges each typed character by a rule and
 * rewrites separators after each user edit. The public rule functions decide one character at a
 * time. The edit overloads wrap them in a TKeyFilter, which replaces the edit's earlier filter,
 * found by its object name.
 */
#include "view/framework/KeyFilters.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

#include "model/I18n.h"
#include "model/LocaleFormat.h"

namespace {

constexpr QChar Backspace(u'\b');
constexpr char FilterName[] = "_KeyFilter_";

bool IsDigit(QChar AKey) {
  return AKey >= QLatin1Char('0') && AKey <= QLatin1Char('9');
}

// Lets through only the characters its rule answers for, and shows every separator in the text as
// the language's own; removed with its edit.
class TKeyFilter : public QObject {
 public:
  using TRule = std::function<QChar(const QLineEdit&, QChar)>;

  TKeyFilter(QLineEdit& AEdit, TRule ARule, TSeparatorSource ASeparator)
      : QObject(&AEdit), FRule(std::move(ARule)), FSeparator(std::move(ASeparator)) {
    setObjectName(QLatin1String(FilterName));
    if (!FSeparator) FSeparator = [] { return CurrentLocaleFormat().DecimalSeparator; };
    // Typed and pasted text alike: a paste or an input method passes no key filter.
    connect(&AEdit, &QLineEdit::textEdited, this, [this, &AEdit](const QString& AText) {
      // textEdited fires only for the user's changes, so the setText below does not call this
      // handler again.
      const QString shown = WithDecimalSeparator(AText, FSeparator());
      if (shown == AText) return;
      const int cursor = AEdit.cursorPosition();
      AEdit.setText(shown);
      // setText moves the cursor to the end, so it is put back where the user was typing.
      AEdit.setCursorPosition(cursor);
    });
  }

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AEvent->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(AEvent);
    const QString text = key->text();
    if (text.size() != 1 || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
      return false;
    const QChar typed = text.front();
    // Control characters such as Tab and Enter pass; backspace alone goes to the rule.
    if (typed.unicode() < 0x20 && typed != Backspace) return false;
    // Returning true swallows the key, and the null character from the rule means swallow.
    return FRule(*static_cast<QLineEdit*>(AWatched), typed).isNull();
  }

 private:
  TRule FRule;
  TSeparatorSource FSeparator;
};

void FilterInstall(QLineEdit& AEdit, TKeyFilter::TRule ARule, TSeparatorSource ASeparator) {
  // Deleting the earlier filter also removes it from the edit's event filters and ends its
  // textEdited connection.
  delete AEdit.findChild<TKeyFilter*>(QLatin1String(FilterName), Qt::FindDirectChildrenOnly);
  AEdit.installEventFilter(new TKeyFilter(AEdit, std::move(ARule), std::move(ASeparator)));
}

}  // namespace

QChar DecimalKeyPress(const QString& AText, QChar AKey) {
  if (AKey.unicode() > 255) return QChar();
  if (AKey == Backspace || IsDigit(AKey)) return AKey;
  // Typing "." after "12" passes, but after "12.5" it is swallowed.
  if (IsDecimalSeparator(AKey) && std::none_of(AText.begin(), AText.end(), IsDecimalSeparator))
    return AKey;
  return QChar();
}

QChar IntegerKeyPress(QChar AKey) {
  return AKey == Backspace || IsDigit(AKey) || IsDecimalSeparator(AKey) ? AKey : QChar();
}

void DecimalKeyPress(QLineEdit& AEdit, TSeparatorSource ASeparator) {
  FilterInstall(
      AEdit,
      [](const QLineEdit& AOwner, QChar AKey) { return DecimalKeyPress(AOwner.text(), AKey); },
      std::move(ASeparator));
}

void IntegerKeyPress(QLineEdit& AEdit, TSeparatorSource ASeparator) {
  FilterInstall(
      AEdit, [](const QLineEdit&, QChar AKey) { return IntegerKeyPress(AKey); },
      std::move(ASeparator));
}
