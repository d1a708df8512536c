/*
 * Drives a paging bar over a TPageList. The host fills the list between BeginUpdate and EndUpdate,
 * the buttons move its current page, and the track bar or the period dialog change the page length
 * in days. The list's OnChange reaches OnListChangeExpired, which refreshes the controls and calls
 * the host's OnChange, except while a set is being added, when EndUpdate calls it once.
 * FPagePeriod mirrors the length; StorePagePeriod sets it, tells the host and passes it to the
 * list.
 */
#include "view/glucose/DateNavigator.h"

#include <QMouseEvent>
#include <algorithm>
#include <iterator>

#include "ui_DateNavigator.h"
#include "view/glucose/DateSornPeriodDlg.h"

namespace {

// Position of APeriod in TPageList::PagePeriods, or -1 for any other length; NavigatorUIUpdate
// then leaves the track bar where it is.
int TrackPosition(int APeriod) {
  const auto* begin = std::begin(TPageList::PagePeriods);
  const auto* end = std::end(TPageList::PagePeriods);
  const auto* it = std::find(begin, end, APeriod);
  return it == end ? -1 : static_cast<int>(it - begin);
}

}  // namespace

TfrDateNavigator::TfrDateNavigator(QWidget* AParent)
    : QFrame(AParent), FUi(std::make_unique<Ui::TfrDateNavigator>()), FTranslator(*this) {
  FUi->setupUi(this);
  FTranslator.Start();
  // The default opens the period dialog over this bar's window; the host may replace it.
  PeriodDlgOpen = [this](int& APeriod) { return TfmDateSornPeriodDlg::Open(APeriod, window()); };
  FList.OnChange = [this] { OnListChangeExpired(); };
  connect(FUi->ButtonFirst, &QToolButton::clicked, this, [this] { FList.First(); });
  connect(FUi->ButtonPrior, &QToolButton::clicked, this, [this] { FList.Prior(); });
  connect(FUi->ButtonNext, &QToolButton::clicked, this, [this] { FList.Next(); });
  connect(FUi->ButtonLast, &QToolButton::clicked, this, [this] { FList.Last(); });
  // Both page buttons clamp to track positions 0 to 3; the slider's valueChanged then runs
  // TrackBarChange.
  connect(FUi->ButtonPageDec, &QToolButton::clicked, this,
          [this] { FUi->TrackBar->setValue(std::max(FUi->TrackBar->value() - 1, 0)); });
  connect(FUi->ButtonPageInc, &QToolButton::clicked, this,
          [this] { FUi->TrackBar->setValue(std::min(FUi->TrackBar->value() + 1, 3)); });
  connect(FUi->TrackBar, &QSlider::valueChanged, this,
          [this](int AValue) { TrackBarChange(AValue); });
  // A left click on either label opens the period dialog through eventFilter.
  FUi->LabelPagePeriod->installEventFilter(this);
  FUi->LabelDayUnit->installEventFilter(this);
}

TfrDateNavigator::~TfrDateNavigator() = default;

bool TfrDateNavigator::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // The release is eaten, so the label reacts no further; on a disabled label it passes on.
  if (AEvent->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton &&
      static_cast<QWidget*>(AWatched)->isEnabled()) {
    LabelPagePeriodClick();
    return true;
  }
  return QFrame::eventFilter(AWatched, AEvent);
}

void TfrDateNavigator::BeginUpdate(int APagePeriod, int ACapacity) {
  // A negative capacity becomes 0. With no readings FBeginUpdated stays false, so the following
  // EndUpdate does nothing.
  FList.SetCapacity(std::max(ACapacity, 0));
  FList.Clear();
  if (ACapacity <= 0) {
    NavigatorUIUpdate();
    return;
  }
  FBeginUpdated = true;
  // The pages are cut once the readings are in (EndUpdate), not over an empty buffer now.
  StorePagePeriod(APagePeriod);
  NavigatorUIUpdate();
}

void TfrDateNavigator::EndUpdate() {
  if (!FBeginUpdated) return;
  // The notices that Clac and Last raise reach the host only once, because FBeginUpdated still
  // holds them back; with no pages the host is not called at all.
  FList.Clac();
  if (FList.Count() > 0) {
    FList.Last();
    NavigatorUIUpdate();
    ChangedExcute();
  }
  // The flag is cleared last, so the list's own notices above are not passed on a second time.
  FBeginUpdated = false;
}

void TfrDateNavigator::StorePagePeriod(int APeriod) {
  // An unchanged length returns early, so OnPagePeriodChange and SetDaysCount run only on a real
  // change.
  if (APeriod == FPagePeriod) return;
  FPagePeriod = APeriod;
  if (const auto callback = OnPagePeriodChange) callback(APeriod);
  FList.SetDaysCount(APeriod);
}

void TfrDateNavigator::PagePeriodAssign(int APeriod) {
  if (APeriod == FPagePeriod) return;
  StorePagePeriod(APeriod);
  FList.Clac();
  // Clac leaves the oldest page current without telling: with one page Last changes nothing.
  if (FList.Count() == 1)
    OnListChangeExpired();
  else
    FList.Last();
}

void TfrDateNavigator::LoadPageFromIndex(int AIndex) {
  for (int page = FList.Count() - 1; page >= 0; --page) {
    const TPageList::TPage items = FList.Items(page);
    // A page holds a reading when its index lies between the back item and the front item; e.g. a
    // page whose indexes run from 40 at the front down to 21 at the back holds 25.
    if (items.back().Index <= AIndex && AIndex <= items.front().Index) {
      FList.SetIndex(page);
      return;
    }
  }
}

TPageItem TfrDateNavigator::FirstPageItem() const {
  return FList.CurrentItem().front();
}

TPageItem TfrDateNavigator::LastPageItem() const {
  return FList.CurrentItem().back();
}

void TfrDateNavigator::NavigatorUIUpdate() {
  const int count = FList.Count();
  const int index = FList.Index();
  const bool pages = count > 0;
  // Moving back needs a page before the current one, and moving forward needs one after it; e.g.
  // with 3 pages at index 0, First and Prior are off and Next and Last are on.
  FUi->ButtonFirst->setEnabled(count > 1 && index > 0);
  FUi->ButtonPrior->setEnabled(count > 1 && index > 0);
  FUi->ButtonNext->setEnabled(count > 1 && index < count - 1);
  FUi->ButtonLast->setEnabled(count > 1 && index < count - 1);
  FUi->TrackBar->setEnabled(pages);
  if (const int position = TrackPosition(FPagePeriod); position >= 0) {
    // The blocker keeps setValue from running TrackBarChange and assigning the period again.
    const QSignalBlocker blocker(FUi->TrackBar);
    FUi->TrackBar->setValue(position);
  }
  for (QWidget* control :
       {static_cast<QWidget*>(FUi->ButtonPageDec), static_cast<QWidget*>(FUi->ButtonPageInc),
        static_cast<QWidget*>(FUi->LabelDayUnit), static_cast<QWidget*>(FUi->LabelPagePeriod),
        static_cast<QWidget*>(FUi->LabelPagePos)})
    control->setEnabled(pages);
  FUi->LabelPagePeriod->setText(QString::number(FPagePeriod));
  // The position is 1-based, e.g. index 2 of 5 pages shows "3/5"; with no pages it shows "0/0".
  FUi->LabelPagePos->setText(QStringLiteral("%1/%2").arg(pages ? index + 1 : 0).arg(count));
}

void TfrDateNavigator::OnListChangeExpired() {
  NavigatorUIUpdate();
  // While a set is being added the host hears once, at its end.
  if (FList.Count() > 0 && !FBeginUpdated) ChangedExcute();
}

void TfrDateNavigator::ChangedExcute() {
  if (const auto callback = OnChange) callback();
}

void TfrDateNavigator::TrackBarChange(int APosition) {
  // Positions outside 0 to 3 are ignored, which keeps the PagePeriods index in range.
  if (APosition < 0 || APosition > 3) return;
  PagePeriodAssign(TPageList::PagePeriods[APosition]);
  // The bar is refreshed even when PagePeriodAssign returned early on an unchanged length.
  NavigatorUIUpdate();
}

void TfrDateNavigator::LabelPagePeriodClick() {
  // The dialog starts from the list's own length. A missing dialog, a cancel or the same length
  // changes nothing.
  int period = FList.PagePeriod();
  if (!PeriodDlgOpen || !PeriodDlgOpen(period) || period == FPagePeriod) return;
  // The reading the host points at is taken before the pages are cut anew, so the bar reopens on
  // the page holding it; it is 0 when the host gives none.
  const int pointed = OnAnnotationIdxReq ? OnAnnotationIdxReq() : 0;
  // FPagePeriod is set directly, not through StorePagePeriod, so OnPagePeriodChange runs last,
  // after the page is chosen and the host has been told.
  FPagePeriod = period;
  FList.SetDaysCount(period);
  FList.Clac();
  OnListChangeExpired();
  LoadPageFromIndex(pointed);
  if (const auto callback = OnPagePeriodDlgOpenAfter) callback(pointed);
  if (const auto callback = OnPagePeriodChange) callback(period);
}
