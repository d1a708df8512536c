#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "view/framework/FormTranslator.h"

namespace Ui {
class TfrDeviceList;
}

// The user dialog's list of the user's meters: one row per meter, its product name and an
// editable serial number. A meter that joins the user in this dialog carries a "New" marker
// before its product name.
class TfrDeviceList : public QWidget {
  Q_OBJECT

 public:
  explicit TfrDeviceList(QWidget* AParent = nullptr);
  ~TfrDeviceList() override;

  // Empties the list; the rows come with Add until EndUpdate.
  void BeginUpdate();
  // AKey is the product name, AValue the serial number. Only the last new meter added carries
  // the marker.
  void Add(const QString& AKey, const QString& AValue, bool IsNew);
  void EndUpdate();

  bool EditMode() const { return FEditMode; }
  // With True the serial numbers can be edited.
  void SetEditMode(bool AValue);
  int Count() const;
  QString SerialNo(int AIndex) const;

  // Called after a serial number was edited.
  std::function<void()> OnChange;

  // The row that carries the "New" marker; -1 when none.
  int NewDeviceIdx() const { return FNewDeviceIdx; }

 private:
  class TNewMarkDelegate;

  std::unique_ptr<Ui::TfrDeviceList> ui;
  TFormTranslator Translator1;
  QString FNewMark;
  int FNewDeviceIdx = -1;
  QString FNewDeviceText;
  bool FEditMode = false;
  bool FUpdating = false;
};
