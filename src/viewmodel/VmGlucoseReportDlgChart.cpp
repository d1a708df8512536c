/*
 * Holds the analysis copy behind the report pies and turns it into slices, percent labels and
 * translated label lines. A copy is taken on each report begin, before OnExportBeing tells the
 * view to fill the pies again. Slices reads only that copy, so the report's pies and legends stay
 * as they were when the report began.
 */
#include "viewmodel/VmGlucoseReportDlgChart.h"

#include "foundation/Format.h"
#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/I18n.h"
#include "viewmodel/VmGlucoseAnalyser.h"

namespace {

// The English name=value lines handed to the translator with the property, one line per name, each
// value after the first "=".
constexpr char EnglishLabels[] =
    "Name=Name\nBirthDate=Birthdate\nDateOfService=Date of service\nGlucoseGraph=Glucose graph\n"
    "Legend=Target\nHypo=Hypo\nHyper=Hyper\nAnalysisMatrix=Analysis matrix\nAvg=Avg\nMin=Min\n"
    "Max=Max\nSD=SD\nMeasurementCnt=Measurement count\nTarget=Target\nSum=Sum\nRemark=Note\n"
    "Addr=Pellam SPA\nDeviceList=Device serial-no\nMeal Analysis=Meal Analysis\n"
    "Integrated Analysis=Integrated Analysis\nHypo Analysis=Hypo Analysis\n"
    "Hyper Analysis=Hyper Analysis";

}  // namespace

TvmGlucoseReportDlgChart::TvmGlucoseReportDlgChart() {
  Subscribe({RouterKey::enGlucoseReportDlgBegin}, [this] {
    // Assigned into a member value, so later changes to the analyser do not reach the report.
    FLogAnalysis = GenericClassList().Get<TvmGlucoseAnalyser>().LogAnalysis();
    if (const auto callback = OnExportBeing) callback();
  });
}

TReportPieSlices TvmGlucoseReportDlgChart::Slices(TReportPie APie) const {
  const TLogAnalysis& a = FLogAnalysis;
  const Ti18n& text = i18n();
  const std::array<QString, 3> meals{text.EventPreMealStr(), text.EventPostMealStr(),
                                     text.OtherStr()};
  // The hypo and hyper pies split their group's readings by meal slot, against that group's own
  // total.
  const auto split = [&](const TLogAnalysis::TItem& AItem) {
    return TReportPieSlices{
        {AItem.PreMealCnt, AItem.PostMealCnt, AItem.OtherCnt}, AItem.TotalCnt(), meals};
  };
  switch (APie) {
    case TReportPie::rpMeal:
      // All readings by meal slot.
      return {{a.PreMealTotalCnt(), a.PostMealTotalCnt(), a.OtherTotalCnt()}, a.TotalCnt(), meals};
    case TReportPie::rpTotal:
      // All readings split into the analysis's hypo, hyper and other groups; the other group is
      // labelled as target.
      return {{a.Hypo.TotalCnt(), a.Hyper.TotalCnt(), a.Others.TotalCnt()},
              a.TotalCnt(),
              {text.HypoStr(), text.HyperStr(), text.TargetStr()}};
    case TReportPie::rpHyper:
      return split(a.Hyper);
    case TReportPie::rpHypo:
      return split(a.Hypo);
  }
  // A value outside the four pies gives zero counts, a total of 0 and empty words.
  return {};
}

QString TvmGlucoseReportDlgChart::Percent(int APart, int ATotal) {
  // Example: 1 of 8 gives 12.5. A part of 0, or any total of 0, gives 0.0 without dividing.
  const double percent = APart < 1 || ATotal < 1 ? 0.0 : 100.0 * APart / ATotal;
  return FloatToFixed(percent, 1, CurrentLocaleFormat().DecimalSeparator);
}

QString TvmGlucoseReportDlgChart::SliceLabel(const QString& APercent, const QString& AWord) {
  return QStringLiteral("(") + APercent + QStringLiteral("%)") + AWord;
}

QString TvmGlucoseReportDlgChart::LabelOf(const QString& ALabels, const QString& AName) {
  for (const QString& line : ALabels.split(QLatin1Char('\n'))) {
    // Lines with no "=", or starting with one, are skipped. The first matching line wins, and its
    // value keeps any further "=".
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals > 0 && line.left(equals).compare(AName, Qt::CaseInsensitive) == 0)
      return line.mid(equals + 1);
  }
  return QString();
}

QString TvmGlucoseReportDlgChart::LabelLines() {
  return TTranslator(i18n().Localizer(), QLatin1String(TranslatorName))
      .Property(QStringLiteral("MemoTrans.Lines"), QLatin1String(EnglishLabels));
}
