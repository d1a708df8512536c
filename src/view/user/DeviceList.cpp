/*
 * A two-column table of a user's meters, product name and serial number, with a delegate that
 * paints a bold red "New" marker in front of one row's product name. Callers fill it between
 * BeginUpdate and EndUpdate; while filling, item changes are not passed on, and afterwards only
 * edits of the serial number column in edit mode reach OnChange. The marker's text comes from the
 * translator, which also sets the column headers.
 */
#include "view/user/DeviceList.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidgetItem>

#include "ui_DeviceList.h"

namespace {

// The marker's red, #FA5535.
const QColor NewMarkColor(0xFA, 0x55, 0x35);
constexpr int KeyColumn = 0;
constexpr int ValueColumn = 1;

}  // namespace

// Paints the key cell of the new meter's row: "New" in bold red, then the product name.
class TfrDeviceList::TNewMarkDelegate : public QStyledItemDelegate {
 public:
  // The delegate is parented to the list, so it is destroyed with the list; as a nested class it
  // may read the list's private fields.
  explicit TNewMarkDelegate(TfrDeviceList& AOwner) : QStyledItemDelegate(&AOwner), FOwner(AOwner) {}

  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
             const QModelIndex& AIndex) const override {
    // Only the key cell of the marked row is painted here; every other cell gets the default
    // painting.
    if (AIndex.column() != KeyColumn || AIndex.row() != FOwner.FNewDeviceIdx) {
      QStyledItemDelegate::paint(APainter, AOption, AIndex);
      return;
    }
    APainter->save();
    // The base colour is filled first, since nothing else clears the cell before the two texts are
    // drawn.
    APainter->fillRect(AOption.rect, AOption.palette.base());
    QFont bold = AOption.font;
    bold.setBold(true);
    const QString& mark = FOwner.FNewMark;
    const QRect text = AOption.rect.adjusted(3, 0, 0, 0);
    APainter->setFont(bold);
    APainter->setPen(NewMarkColor);
    APainter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, mark);
    // The product name starts 3 pixels past the bold marker's width, so a wider translated marker
    // pushes it right.
    const int markWidth = QFontMetrics(bold).horizontalAdvance(mark);
    APainter->setFont(AOption.font);
    APainter->setPen(Qt::black);
    APainter->drawText(text.adjusted(markWidth + 3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       FOwner.FNewDeviceText);
    APainter->restore();
  }

 private:
  TfrDeviceList& FOwner;
};

TfrDeviceList::TfrDeviceList(QWidget* AParent)
    : QWidget(AParent), ui(std::make_unique<Ui::TfrDeviceList>()), Translator1(*this) {
  ui->setupUi(this);
  // Translating again updates the headers and the marker, and the viewport repaint shows the new
  // marker at once.
  Translator1.OnTranslate = [this] {
    ui->DeviceList->setHorizontalHeaderLabels({Translator1.Literal(QStringLiteral("Product")),
                                               Translator1.Literal(QStringLiteral("Serial no"))});
    FNewMark = Translator1.Literal(QStringLiteral("New"));
    ui->DeviceList->viewport()->update();
  };
  Translator1.Start();
  ui->DeviceList->setColumnWidth(KeyColumn, 151);
  // Rows of a text line each, not the style's taller default: the dialog's small list shows
  // every meter of a user.
  ui->DeviceList->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  ui->DeviceList->setItemDelegateForColumn(KeyColumn, new TNewMarkDelegate(*this));
  connect(ui->DeviceList, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* AItem) {
    // Checks skip changes made by filling, changes outside edit mode and changes to the product
    // column.
    if (FUpdating || !FEditMode || AItem->column() != ValueColumn) return;
    // The call goes to a copy, so it still runs even if the callback replaces OnChange.
    if (const auto callback = OnChange) callback();
  });
  SetEditMode(false);
}

TfrDeviceList::~TfrDeviceList() = default;

void TfrDeviceList::BeginUpdate() {
  // Set before the rows are removed, so changes made while clearing and refilling never reach
  // OnChange.
  FUpdating = true;
  FNewDeviceIdx = -1;
  FNewDeviceText.clear();
  ui->DeviceList->setRowCount(0);
}

void TfrDeviceList::Add(const QString& AKey, const QString& AValue, bool IsNew) {
  const int row = ui->DeviceList->rowCount();
  ui->DeviceList->insertRow(row);
  // The new meter's key cell stays empty; its name is kept aside for the delegate to draw after
  // the marker.
  auto* key = new QTableWidgetItem(IsNew ? QString() : AKey);
  key->setFlags(key->flags() & ~Qt::ItemIsEditable);
  ui->DeviceList->setItem(row, KeyColumn, key);
  ui->DeviceList->setItem(row, ValueColumn, new QTableWidgetItem(AValue));
  if (IsNew) {
    FNewDeviceText = AKey;
    // A later new meter overwrites these, so only the last one keeps the marker.
    FNewDeviceIdx = row;
  }
}

void TfrDeviceList::EndUpdate() {
  FUpdating = false;
  ui->DeviceList->viewport()->update();
}

void TfrDeviceList::SetEditMode(bool AValue) {
  FEditMode = AValue;
  QTableWidget& grid = *ui->DeviceList;
  grid.setEditTriggers(AValue ? QAbstractItemView::AllEditTriggers
                              : QAbstractItemView::NoEditTriggers);
  grid.setSelectionBehavior(AValue ? QAbstractItemView::SelectItems
                                   : QAbstractItemView::SelectRows);
}

int TfrDeviceList::Count() const {
  return ui->DeviceList->rowCount();
}

QString TfrDeviceList::SerialNo(int AIndex) const {
  const QTableWidgetItem* item = ui->DeviceList->item(AIndex, ValueColumn);
  // A row outside the table has no item and gives an empty string.
  return item ? item->text() : QString();
}
