#pragma once

#include <QFrame>
#include <functional>
#include <memory>

#include "view/framework/FormTranslator.h"
#include "viewmodel/PageList.h"

namespace Ui {
class TfrDateNavigator;
}

// The bar above the chart that pages through the reading set: first, previous, next and last
// page, the position, and the page length (a track bar for 7, 14, 30 or 90 days, or any length
// through the period dialog). It knows nothing of glucose: the host adds (index, time, value)
// and hears which page is current.
class TfrDateNavigator : public QFrame {
  Q_OBJECT

 public:
  explicit TfrDateNavigator(QWidget* AParent = nullptr);
  ~TfrDateNavigator() override;

  // Set by the host.
  std::function<void()> OnChange;
  std::function<void(int APeriod)> OnPagePeriodChange;
  std::function<int()> OnAnnotationIdxReq;
  std::function<void(int AIdx)> OnPagePeriodDlgOpenAfter;
  // Asks for a page length; the period dialog by default.
  std::function<bool(int& APeriod)> PeriodDlgOpen;

  // A new set of ACapacity readings paged by APagePeriod days. An empty set clears the pages and
  // disables the bar.
  void BeginUpdate(int APagePeriod, int ACapacity);
  void Add(int AIdx, TDateTime ADate, double AValue) {
    FList.Add(TPageItem::Create(AIdx, ADate, AValue));
  }
  // Cuts the pages and shows the newest one.
  void EndUpdate();
  // A new page length: the pages are cut anew and the newest is shown.
  void PagePeriodAssign(int APeriod);
  // Shows the page that holds reading AIndex; nothing when no page holds it.
  void LoadPageFromIndex(int AIndex);

  // The newest and the oldest reading of the current page, and its highest value.
  TPageItem FirstPageItem() const;
  TPageItem LastPageItem() const;
  double MaxValue() const { return FList.MaxValue(); }
  const TPageList& List() const { return FList; }
  int PagePeriod() const { return FPagePeriod; }

  Ui::TfrDateNavigator& Form() const { return *FUi; }

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void StorePagePeriod(int APeriod);
  void NavigatorUIUpdate();
  void OnListChangeExpired();
  void ChangedExcute();
  void TrackBarChange(int APosition);
  void LabelPagePeriodClick();

  std::unique_ptr<Ui::TfrDateNavigator> FUi;
  TFormTranslator FTranslator;
  TPageList FList;
  int FPagePeriod = -99;
  bool FBeginUpdated = false;
};
