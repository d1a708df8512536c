#include "view/framework/VForm.h"

#include <QBoxLayout>
#include <QStackedLayout>

#include "view/framework/TabOrder.h"

namespace {

std::unique_ptr<TvForms>& Dictionary() {
  static std::unique_ptr<TvForms> forms;
  return forms;
}

// The layout that holds the pages docked into ATarget: made on the first docking, inside the layout
// the target may already have.
QStackedLayout& DockLayout(QWidget& ATarget) {
  QLayout* layout = ATarget.layout();
  if (!layout) {
    auto* stack = new QStackedLayout(&ATarget);
    stack->setContentsMargins(0, 0, 0, 0);
    return *stack;
  }
  if (auto* stack = qobject_cast<QStackedLayout*>(layout)) return *stack;
  if (auto* stack = layout->findChild<QStackedLayout*>(QString(), Qt::FindDirectChildrenOnly))
    return *stack;
  auto* box = qobject_cast<QBoxLayout*>(layout);
  if (!box)
    throw Exception(QStringLiteral("%1 cannot take a docked page").arg(ATarget.objectName()));
  auto* stack = new QStackedLayout;
  box->addLayout(stack, 1);
  return *stack;
}

}  // namespace

void TvForms::Add(const QString& AName, TvForm& AForm) {
  FForms.insert(AName, &AForm);
}

void TvForms::Remove(const TvForm& AForm) {
  FForms.removeIf([&AForm](const auto& AEntry) { return AEntry.value() == &AForm; });
}

TvForm* TvForms::Find(const QString& AName) const {
  return FForms.value(AName, nullptr);
}

void vFormsCreate() {
  if (!Dictionary()) Dictionary() = std::make_unique<TvForms>();
}

void vFormsFree() {
  Dictionary().reset();
}

TvForms& vForms() {
  if (!Dictionary())
    throw Exception(QStringLiteral("The view dictionary is used before it was created"));
  return *Dictionary();
}

TvForm::TvForm(QWidget& AWidget) : FWidget(AWidget), FTranslator(AWidget) {}

TvForm::~TvForm() {
  // A form outliving the dictionary has nothing to leave.
  if (Dictionary()) Dictionary()->Remove(*this);
}

void TvForm::Init() {
  const QString name = QLatin1String(FWidget.metaObject()->className());
  // Without Q_OBJECT the form would be registered and translated as its Qt base class.
  if (name.startsWith(QLatin1Char('Q')))
    throw Exception(QStringLiteral("The form %1 lacks Q_OBJECT").arg(FWidget.objectName()));
  vForms().Add(name, *this);
  FormTabOrderAssign(FWidget);
  FTranslator.Start();
}

void TvForm::PlaceOn(TvForm& AChild, QWidget& ATarget) {
  QWidget& child = AChild.Widget();
  QStackedLayout& stack = DockLayout(ATarget);
  if (child.parentWidget() != &ATarget) child.setParent(&ATarget);
  if (stack.indexOf(&child) < 0) stack.addWidget(&child);
  stack.setCurrentWidget(&child);
  child.show();
  child.raise();
  // A new parent puts the page's controls at the end of its window's focus chain: ordered again by
  // place, they stand between the controls above and below the target.
  FormTabOrderAssign(*ATarget.window());
  if (AChild.FOnPlaceOn) AChild.FOnPlaceOn();
}

QWidget* TvForm::FindTargetWinControl(const QString& AName) const {
  for (QWidget* widget : FWidget.findChildren<QWidget*>())
    if (widget->objectName().endsWith(AName, Qt::CaseSensitive)) return widget;
  return nullptr;
}

bool TvForm::ExistsForms(const QString& AvFormName) {
  return vForms().Find(AvFormName) != nullptr;
}

TvForm& TvForm::GetFormsFormName(const QString& AName) {
  TvForm* form = vForms().Find(AName);
  if (!form) throw Exception(QStringLiteral("Item not found"));
  return *form;
}
