// The framework's shared widgets, each in a small host as a dialog shows them.

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Shots.h"
#include "foundation/DateTime.h"
#include "model/I18n.h"
#include "view/framework/FrDate.h"
#include "view/framework/ImgEnable.h"

namespace {

// Puts AContent into a new owned widget with a 12-pixel margin on every side; the layout reparents
// AContent, so deleting the host after the shot deletes AContent too.
QWidget* Host(TShotContext& AContext, QWidget* AContent) {
  QWidget* host = AContext.Own(std::make_unique<QWidget>());
  auto* layout = new QVBoxLayout(host);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->addWidget(AContent);
  return host;
}

// The frame takes the current language's format settings, so each language's shot shows its own
// date format.
TfrDate* DateFrame() {
  auto* frame = new TfrDate;
  frame->SetFmtSettings(i18n().FmtSettings());
  return frame;
}

const TShotRegistrar empty("TfrDate",
                           [](TShotContext& AContext) { return Host(AContext, DateFrame()); });

const TShotRegistrar filled("TfrDate-filled", [](TShotContext& AContext) {
  TfrDate* frame = DateFrame();
  // A fixed day, 23 September, thirty years before the run's year.
  frame->SetDate(TDateTime::Encode(TDateTime::Today().Year() - 30, 9, 23));
  return Host(AContext, frame);
});

const TShotRegistrar marks("TgImgEnable", [](TShotContext& AContext) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  // One mark for each value, valid then invalid, side by side; the stretch after them keeps both
  // at the left.
  for (const bool value : {true, false}) {
    auto* mark = new TgImgEnable;
    mark->SetImgTrue(QPixmap(QStringLiteral(":/framework/mark_valid.svg")));
    mark->SetImgFalse(QPixmap(QStringLiteral(":/framework/mark_invalid.svg")));
    mark->SetAutoSize(true);
    mark->SetValue(value);
    layout->addWidget(mark);
  }
  layout->addStretch();
  return Host(AContext, row);
});

}  // namespace
