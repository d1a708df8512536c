#include "view/framework/KeyFilters.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <functional>

#include "model/I18n.h"

namespace {

constexpr QChar Backspace(u'\b');
constexpr char FilterName[] = "_KeyFilter_";

bool IsDigit(QChar AKey) {
  return AKey >= QLatin1Char('0') && AKey <= QLatin1Char('9');
}

// Lets through only the characters its rule answers for; removed with its edit.
class TKeyFilter : public QObject {
 public:
  using TRule = std::function<QChar(const QLineEdit&, QChar)>;

  TKeyFilter(QLineEdit& AEdit, TRule ARule) : QObject(&AEdit), FRule(std::move(ARule)) {
    setObjectName(QLatin1String(FilterName));
  }

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AEvent->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(AEvent);
    const QString text = key->text();
    if (text.size() != 1 || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
      return false;
    const QChar typed = text.front();
    if (typed.unicode() < 0x20 && typed != Backspace) return false;
    return FRule(*static_cast<QLineEdit*>(AWatched), typed).isNull();
  }

 private:
  TRule FRule;
};

void FilterInstall(QLineEdit& AEdit, TKeyFilter::TRule ARule) {
  delete AEdit.findChild<TKeyFilter*>(QLatin1String(FilterName), Qt::FindDirectChildrenOnly);
  AEdit.installEventFilter(new TKeyFilter(AEdit, std::move(ARule)));
}

}  // namespace

QChar DecimalKeyPress(const QString& AText, QChar AKey) {
  const QChar separator = CurrentLocaleFormat().DecimalSeparator;
  if (AKey.unicode() > 255) return QChar();
  if (AKey == Backspace || IsDigit(AKey)) return AKey;
  if (AKey == separator && !AText.contains(separator)) return AKey;
  return QChar();
}

QChar IntegerKeyPress(QChar AKey) {
  return AKey == Backspace || IsDigit(AKey) ? AKey : QChar();
}

void DecimalKeyPress(QLineEdit& AEdit) {
  FilterInstall(AEdit, [](const QLineEdit& AOwner, QChar AKey) {
    return DecimalKeyPress(AOwner.text(), AKey);
  });
}

void IntegerKeyPress(QLineEdit& AEdit) {
  FilterInstall(AEdit, [](const QLineEdit&, QChar AKey) { return IntegerKeyPress(AKey); });
}
