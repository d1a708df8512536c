/*
 * Builds the grid parts that the user list page and the user picker share, and runs the search box
 * over such a grid. Each row's "Idx" field holds the user's list position: UserRowAssign writes it
 * and UserIdxOf reads it back, so a row still leads to its user after the grid is sorted.
 * TUserGridSearch filters key presses on its line edit. It asks its function for the grid utility
 * at each search, so a utility replaced later is the one that gets searched.
 */
#include "view/user/UserGrid.h"

#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>

#include "model/I18n.h"

std::vector<TGridField> UserGridFields(std::vector<TGridField> AExtra) {
  std::vector<TGridField> fields{{"Idx", TGridFieldType::gfInteger},
                                 {"ID", TGridFieldType::gfInteger},
                                 {"Name", TGridFieldType::gfText},
                                 {"GlucoseCnt", TGridFieldType::gfInteger},
                                 {"LastUpdate", TGridFieldType::gfDateTime}};
  // The extra fields go after the five shared ones, so the shared fields keep the same positions
  // in every grid.
  fields.insert(fields.end(), AExtra.begin(), AExtra.end());
  return fields;
}

void UserGridDateText(TGridProvider& AProvider, const QString& AField) {
  AProvider.SetDisplayText(AField, [](const QVariant& AValue) {
    // The cell holds the date as a double; a date not after TvmUserList::NoDate() shows as empty
    // text.
    const TDateTime date(AValue.toDouble());
    return date > TvmUserList::NoDate() ? i18n().DateStr(date) : QString();
  });
}

void UserGridHeadersTranslate(TGrid& AGrid, const TFormTranslator& ATranslator,
                              std::initializer_list<const char*> AColumns) {
  const QFontMetrics metrics(AGrid.header()->font());
  for (const char* name : AColumns) {
    TGridColumn& column = AGrid.Column(QLatin1String(name));
    const QString header = ATranslator.Literal(column.Header);
    AGrid.Items().SetHeader(column.Field, header);
    // Room for the sort indicator and the section's margins.
    const int needed = metrics.horizontalAdvance(header) + 28;
    // This only widens a column, never narrows it: a header 90 px wide needs 118, so a 160 px
    // column stays as it is and a 100 px column grows to 118.
    if (AGrid.ColumnWidth(column.Name) < needed) AGrid.SetColumnWidth(column.Name, needed);
  }
}

void UserRowAssign(IRealGridPlusUtil& AUtil, const TvmUserList& AList, int AIdx) {
  AUtil.SetI(AIdx, QStringLiteral("Idx"), AIdx);
  AUtil.SetI(AIdx, QStringLiteral("ID"), AList.ID(AIdx));
  AUtil.SetS(AIdx, QStringLiteral("Name"), AList.Name(AIdx));
  AUtil.SetI(AIdx, QStringLiteral("GlucoseCnt"), AList.GlucoseCnt(AIdx));
  AUtil.SetD(AIdx, QStringLiteral("LastUpdate"), AList.LastUpdate(AIdx));
}

int UserIdxOf(const IRealGridPlusUtil& AUtil, int ADataRow) {
  // A negative data row (no row) gives -1 without reading the grid.
  return ADataRow < 0 ? -1 : AUtil.GetI(ADataRow, QStringLiteral("Idx"));
}

TUserGridSearch::TUserGridSearch(QLineEdit& AEdit, std::function<IRealGridPlusUtil&()> AUtil)
    : QObject(&AEdit), FEdit(AEdit), FUtil(std::move(AUtil)) {
  QAction* button = FEdit.addAction(QIcon(QStringLiteral(":/user/images/Search.svg")),
                                    QLineEdit::TrailingPosition);
  button->setObjectName(QStringLiteral("EditSearchRightButton"));
  connect(button, &QAction::triggered, this, [this] {
    Search();
    FEdit.setFocus();
  });
  FEdit.installEventFilter(this);
}

void TUserGridSearch::Search() {
  // With an empty box nothing happens and the current row stays.
  if (FEdit.text().isEmpty()) return;
  FUtil().Search({QStringLiteral("Name")}, {FEdit.text()});
}

bool TUserGridSearch::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched != &FEdit || AEvent->type() != QEvent::KeyPress)
    return QObject::eventFilter(AWatched, AEvent);
  const auto* key = static_cast<QKeyEvent*>(AEvent);
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Search();
      // The hit became the grid's current row; typing goes on in the box.
      FEdit.setFocus();
      // The key is consumed, so in a dialog Enter in the box searches instead of reaching the
      // dialog's buttons.
      return true;
    case Qt::Key_Escape:
      FEdit.clear();
      // Consumed as well, so in a dialog Esc empties the box rather than reaching the dialog.
      return true;
    default:
      // Any other key resets the search position to -1. Returning false lets the key reach the
      // edit, so typing still works.
      FUtil().SetSearchIdx(-1);
      return false;
  }
}
