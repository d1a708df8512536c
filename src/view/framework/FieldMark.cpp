#include "view/framework/FieldMark.h"

#include <QLineEdit>

namespace {

constexpr char MarkedProperty[] = "_FieldMarked_";

}  // namespace

void FieldMark(QLineEdit& AEdit, bool AValid) {
  if (FieldMarked(AEdit) == !AValid) return;
  AEdit.setProperty(MarkedProperty, !AValid);
  // Only the text colour is set; everything else stays inherited from the form.
  QPalette palette;
  if (!AValid) palette.setColor(QPalette::Text, QColor(Qt::red));
  AEdit.setPalette(palette);
}

bool FieldMarked(const QLineEdit& AEdit) {
  return AEdit.property(MarkedProperty).toBool();
}
