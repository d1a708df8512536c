#include "view/framework/TabOrder.h"

#include <QLayout>
#include <QScrollArea>
#include <QWidget>
#include <vector>

namespace {

// Two controls stand in one row when the middle of either lies within the other's height: a
// layout centres a short control in a row of taller ones, while tall controls of rows close
// together may overlap a little without sharing a row.
bool SameRow(const QRect& A, const QRect& B) {
  const auto middleWithin = [](const QRect& AInner, const QRect& AOuter) {
    const int middle2 = 2 * AInner.top() + AInner.height();
    return middle2 >= 2 * AOuter.top() && middle2 <= 2 * (AOuter.top() + AOuter.height());
  };
  return middleWithin(A, B) || middleWithin(B, A);
}

// Whether AEntry, already placed, comes after AChild: in its row further right, or in a row
// below it.
bool ComesAfter(const QWidget& AEntry, const QWidget& AChild) {
  const QRect entry = AEntry.geometry();
  const QRect child = AChild.geometry();
  if (SameRow(entry, child)) return entry.left() > child.left();
  return entry.top() > child.top();
}

// The windowed children of AParent in tab order.
std::vector<QWidget*> OrderedChildren(const QWidget& AParent) {
  std::vector<QWidget*> ordered;
  for (QObject* object : AParent.children()) {
    auto* child = qobject_cast<QWidget*>(object);
    if (!child || child->isWindow()) continue;
    auto place = ordered.begin();
    while (place != ordered.end() && !ComesAfter(**place, *child)) ++place;
    ordered.insert(place, child);
  }
  return ordered;
}

// A control the chain stops at; containers, scroll areas and widgets with a focus proxy are walked.
bool IsLeaf(const QWidget& AWidget) {
  return (AWidget.focusPolicy() & Qt::TabFocus) && !AWidget.focusProxy() &&
         !qobject_cast<const QScrollArea*>(&AWidget);
}

void CollectChain(const QWidget& AParent, std::vector<QWidget*>& AChain) {
  for (QWidget* child : OrderedChildren(AParent)) {
    if (IsLeaf(*child))
      AChain.push_back(child);
    else
      CollectChain(*child, AChain);
  }
}

// Runs the layouts of AWidget and of its children, parents first, so each child has its place.
void LayoutsRun(QWidget& AWidget) {
  if (QLayout* layout = AWidget.layout()) {
    layout->update();
    layout->activate();
  }
  for (QObject* object : AWidget.children())
    if (auto* child = qobject_cast<QWidget*>(object); child && !child->isWindow())
      LayoutsRun(*child);
}

}  // namespace

void ControlsTabOrderAssign(QWidget& AParent) {
  std::vector<QWidget*> chain;
  CollectChain(AParent, chain);
  for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void FormTabOrderAssign(QWidget& AForm) {
  LayoutsRun(AForm);
  ControlsTabOrderAssign(AForm);
}
