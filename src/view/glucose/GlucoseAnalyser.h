#pragma once

#include <QAbstractTableModel>
#include <memory>

#include "view/framework/VForm.h"
#include "viewmodel/VmGlucoseAnalyser.h"

namespace Ui {
class TvGlucoseAnalyser;
}

class TTwoRowHeader;

// The analysis table as the grid reads it: the view model's texts, computed when a cell is drawn.
class TAnalyserItemModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TAnalyserItemModel(const TvmGlucoseAnalyser& AVm, QObject* AParent = nullptr)
      : QAbstractTableModel(AParent), FVm(AVm) {}

  // 11 rows once the first set was analysed, none before.
  void Load();
  // The captions of the columns, in the current language.
  void SetCaptions(QStringList ACaptions);

  int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& AIndex, int ARole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;

 private:
  const TvmGlucoseAnalyser& FVm;
  int FRows = 0;
  QStringList FCaptions;
};

// The analysis page: the statistics of the set, or of the chart's page, by meal slot and weekday.
class TvGlucoseAnalyser : public Tv<TvmGlucoseAnalyser> {
  Q_OBJECT

 public:
  explicit TvGlucoseAnalyser(QWidget* AParent = nullptr);
  ~TvGlucoseAnalyser() override;

  Ui::TvGlucoseAnalyser& Form() const { return *FUi; }
  const TAnalyserItemModel& Model() const { return FModel; }
  const TTwoRowHeader& Header() const { return *FHeader; }

 private:
  void Translate();
  void DataCntAssign(int ATotal, int ACSCnt);
  void PeriodAssign();
  void Load();
  void ComboBoxPeriodTypeChange(int AIndex);

  std::unique_ptr<Ui::TvGlucoseAnalyser> FUi;
  TAnalyserItemModel FModel;
  TTwoRowHeader* FHeader;
  int FPeriodTypeBak = 0;
};
