#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

#include "foundation/DateTime.h"
#include "view/grid/Grid.h"

// What the views do with a grid: typed cell access by data row and field that writes only changed
// values, a search that steps from hit to hit, icon fields whose cell under the mouse holds 0
// (else -1, so a column style "Value > -1" shows the hovered picture), and a column stretch.
// Views hold it as std::shared_ptr<IRealGridPlusUtil> (see TSimpleGridUtil).
class IRealGridPlusUtil {
 public:
  virtual ~IRealGridPlusUtil() = default;

  virtual bool GetB(int ARow, const QString& AField) const = 0;
  virtual TDateTime GetD(int ARow, const QString& AField) const = 0;
  virtual int GetI(int ARow, const QString& AField) const = 0;
  virtual QString GetS(int ARow, const QString& AField) const = 0;
  virtual void SetB(int ARow, const QString& AField, bool AValue) = 0;
  virtual void SetD(int ARow, const QString& AField, TDateTime AValue) = 0;
  virtual void SetI(int ARow, const QString& AField, int AValue) = 0;
  virtual void SetS(int ARow, const QString& AField, const QString& AValue) = 0;
  // The item of the last search hit: 0 when made, -1 after a reset or a miss.
  virtual int GetSearchIdx() const = 0;
  virtual void SetSearchIdx(int AValue) = 0;
  // The icon cell shown hovered; invalid when none.
  virtual TGridCell GetActiveCell() const = 0;
  virtual void SetActiveCell(const TGridCell& AValue) = 0;
  virtual void ActveCellClear() = 0;
  // Forgets the hovered cell when it is in data row ARow (a row about to be rewritten).
  virtual void ActveCellClearBy(int ARow) = 0;
  virtual void IconFieldsAssign(const QStringList& AFields) = 0;
  // The icon cell at (X, Y) of the viewport, when the grid has the focus and a current row.
  virtual bool IdxFormMouse(int X, int Y, TGridCell& AIdx) const = 0;
  virtual void MouseOver(int X, int Y) = 0;
  // Case-sensitive, partial search from the item after the last hit, wrapping to the top; the
  // hit becomes current. Returns whether something matched.
  virtual bool Search(const QStringList& AFields, const QVariantList& AValues) = 0;
  // The column takes the width the others leave, but at least AMinWidth.
  virtual void StrechColumn(const QString& AColumn, int AMinWidth) = 0;
};

// The grid utility over one TGrid (not owned; the utility must not outlive it).
class TSimpleGridUtil : public IRealGridPlusUtil {
 public:
  explicit TSimpleGridUtil(TGrid& AGrid) : FGrid(AGrid) {}

  bool GetB(int ARow, const QString& AField) const override;
  TDateTime GetD(int ARow, const QString& AField) const override;
  int GetI(int ARow, const QString& AField) const override;
  QString GetS(int ARow, const QString& AField) const override;
  void SetB(int ARow, const QString& AField, bool AValue) override;
  void SetD(int ARow, const QString& AField, TDateTime AValue) override;
  void SetI(int ARow, const QString& AField, int AValue) override;
  void SetS(int ARow, const QString& AField, const QString& AValue) override;
  int GetSearchIdx() const override { return FSearchIdx; }
  void SetSearchIdx(int AValue) override { FSearchIdx = AValue; }
  TGridCell GetActiveCell() const override { return FActiveCell; }
  void SetActiveCell(const TGridCell& AValue) override { FActiveCell = AValue; }
  void ActveCellClear() override { FActiveCell = TGridCell{}; }
  void ActveCellClearBy(int ARow) override;
  void IconFieldsAssign(const QStringList& AFields) override;
  bool IdxFormMouse(int X, int Y, TGridCell& AIdx) const override;
  void MouseOver(int X, int Y) override;
  bool Search(const QStringList& AFields, const QVariantList& AValues) override;
  void StrechColumn(const QString& AColumn, int AMinWidth) override;

  const QStringList& IconFields() const { return FIconFields; }

 private:
  TGrid& FGrid;
  TGridCell FActiveCell;
  int FSearchIdx = 0;
  QStringList FIconFields;
};
