#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

#include "view/framework/FormTranslator.h"
#include "view/grid/Grid.h"
#include "view/grid/RealGridPlusUtil.h"
#include "viewmodel/VmUserList.h"

class QLineEdit;

// What the user list page and the user picker share about their grids of users: the fields every
// row has, how a row is filled from the list view model, and how a row leads back to its user.

// "Idx", "ID", "Name", "GlucoseCnt" and "LastUpdate", then AExtra. "LastUpdate" holds the date,
// so that its column sorts by date.
std::vector<TGridField> UserGridFields(std::vector<TGridField> AExtra = {});
// A date field shows the localized date; nothing for a user without that date.
void UserGridDateText(TGridProvider& AProvider, const QString& AField);
// Shows the columns' headers translated and widens a column whose header would be cut.
void UserGridHeadersTranslate(TGrid& AGrid, const TFormTranslator& ATranslator,
                              std::initializer_list<const char*> AColumns);
// Fills the shared fields of data row AIdx with the user at list position AIdx.
void UserRowAssign(IRealGridPlusUtil& AUtil, const TvmUserList& AList, int AIdx);
// The list position of the user a data row shows (its hidden "Idx"); -1 for none.
int UserIdxOf(const IRealGridPlusUtil& AUtil, int ADataRow);

// The search box over a grid of users: Enter steps to the next name containing its text
// (case-sensitive, wrapping to the top), the search button does the same, Esc empties it, and any
// other key makes the next search start at the top. The box keeps the focus.
class TUserGridSearch : public QObject {
 public:
  // AUtil gives the grid utility in use at the time of a search (a page makes a new one on every
  // showing).
  TUserGridSearch(QLineEdit& AEdit, std::function<IRealGridPlusUtil&()> AUtil);

  // EditSearchRightButtonClick: searches when the box is not empty.
  void Search();

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  QLineEdit& FEdit;
  std::function<IRealGridPlusUtil&()> FUtil;
};
