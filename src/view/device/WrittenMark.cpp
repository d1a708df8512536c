/*
 * Gives a TgImgEnable the written-on and written-off pictures at 24 by 24 pixels, starting off.
 */
#include "view/device/WrittenMark.h"

#include <QIcon>

#include "view/framework/ImgEnable.h"

void WrittenMarkInit(TgImgEnable& AMark) {
  const QSize size(24, 24);
  AMark.SetImgTrue(QIcon(QStringLiteral(":/device/pictures/written-on.svg")).pixmap(size));
  AMark.SetImgFalse(QIcon(QStringLiteral(":/device/pictures/written-off.svg")).pixmap(size));
  AMark.SetValue(false);
}
