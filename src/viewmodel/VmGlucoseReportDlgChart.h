#pragma once

#include <QRect>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "model/GlucoseAnalyser.h"
#include "viewmodel/VmCommon.h"

class QPicture;

// The report's four pies.
enum class TReportPie { rpMeal, rpTotal, rpHyper, rpHypo };

// The three slices of one pie and the count they share, with the translated word of each slice.
struct TReportPieSlices {
  std::array<int, 3> Counts{};
  int Total = 0;
  std::array<QString, 3> Words;
};

// The report pies' view model: a copy of the analysis taken when a report begins, which the pies
// and the report's legends are drawn from, and the report's label texts.
class TvmGlucoseReportDlgChart : public Tvm {
 public:
  // Follows "enGlucoseReportDlgBegin".
  TvmGlucoseReportDlgChart();

  // The translator section of the pies' form, which carries the report's labels.
  static constexpr char TranslatorName[] = "TvGlucoseReportDlgChart";

  // Set by the view. Each drawing is new, in vector form, of ExportRect's size, and the caller
  // owns it.
  std::function<std::unique_ptr<QPicture>()> OnMealBmp;
  std::function<std::unique_ptr<QPicture>()> OnTotalBmp;
  // The pie of the readings above target.
  std::function<std::unique_ptr<QPicture>()> OnHypoBmp;
  // The pie of the readings below target.
  std::function<std::unique_ptr<QPicture>()> OnHyperBmp;
  // The label of a name (letter case ignored); empty when there is none.
  std::function<QString(const QString& AName)> OnLabel;
  // A new copy of the analysis was taken: the pies are filled again.
  std::function<void()> OnExportBeing;
  // The size of the next picture.
  QRect ExportRect;

  const TLogAnalysis& LogAnalysis() const { return FLogAnalysis; }
  TReportPieSlices Slices(TReportPie APie) const;

  // The percent of a part, one decimal with the language's separator: 0.0 when the part or the
  // total is below 1.
  static QString Percent(int APart, int ATotal);
  // "(25.0%)Pre-meal": a slice's label. The word is inserted, never read as a format.
  static QString SliceLabel(const QString& APercent, const QString& AWord);
  // The report's labels as name=value lines in the current language; the line "Addr" holds the
  // footer's default sentence.
  static QString LabelLines();
  // The value of the line "AName=..." among the name=value lines ALabels, the name's letter case
  // ignored; empty when there is none.
  static QString LabelOf(const QString& ALabels, const QString& AName);

 private:
  TLogAnalysis FLogAnalysis;
};
