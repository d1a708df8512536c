#include "view/framework/ColumnResize.h"

#include <QAbstractItemView>
#include <QHeaderView>

void ColumnResizesFollowAtOnce(QAbstractItemView& AView, const QHeaderView& AHeader) {
  // The views connect their header by the slot's name; the slot is not ours to name otherwise.
  if (!QObject::disconnect(&AHeader, SIGNAL(sectionResized(int, int, int)), &AView,
                           SLOT(columnResized(int, int, int))))
    return;
  QObject::connect(&AHeader, &QHeaderView::sectionResized, &AView, [&AView] {
    QMetaObject::invokeMethod(&AView, "updateGeometries");
    AView.viewport()->update();
  });
}
