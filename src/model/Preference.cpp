/*
 * Keeps the chart and PDF preferences as name=value lists, loaded from the option row's text by
 * Update and written back through DB() by the setters. Chart settings go round as comma text and
 * PDF settings as line text. A changed layout is also announced through the router.
 */
#include "model/Preference.h"

#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/DB.h"

namespace {

const QString AutoRangeX = QStringLiteral("AutoRangeX");
const QString ChartLayout = QStringLiteral("ChartLayout");
const QString EmbeddedFont = QStringLiteral("EmbeddedFont");

}  // namespace

QString TChartLayoutHelper::ToString(TChartLayout AValue) {
  return AValue == TChartLayout::clTab ? QStringLiteral("clTab") : QStringLiteral("clSingle");
}

TChartLayout TChartLayoutHelper::Parse(const QString& AText) {
  if (AText.isEmpty()) return TChartLayout::clSingle;
  // Matching uses contains, and clSingle is tried first. "Tab" finds clTab, "cl" finds clSingle,
  // and any text that matches neither falls back to clSingle.
  for (const TChartLayout layout : {TChartLayout::clSingle, TChartLayout::clTab})
    if (ToString(layout).contains(AText)) return layout;
  return TChartLayout::clSingle;
}

void TPreferenceChart::Update(const QString& AValues) {
  if (AValues.isEmpty()) {
    FList.SetBool(AutoRangeX, false);
    FList.SetString(ChartLayout, TChartLayoutHelper::ToString(TChartLayout::clSingle));
  } else {
    FList.SetCommaText(AValues);
  }
}

bool TPreferenceChart::GetXAxisAutoRange() const {
  return FList.GetBool(AutoRangeX);
}

void TPreferenceChart::SetXAxisAutoRange(bool AValue) {
  FList.SetBool(AutoRangeX, AValue);
  AssignToDB();
}

TChartLayout TPreferenceChart::GetLayout() const {
  return TChartLayoutHelper::Parse(FList.GetString(ChartLayout));
}

void TPreferenceChart::SetLayout(TChartLayout AValue) {
  const QString name = TChartLayoutHelper::ToString(AValue);
  // An unchanged layout returns here, so it causes neither a database write nor a notification.
  if (FList.GetString(ChartLayout) == name) return;
  FList.SetString(ChartLayout, name);
  AssignToDB();
  Router().Notify(QLatin1String(RouterKey::enChartLayoutChanged));
}

void TPreferenceChart::AssignToDB() {
  // The whole list goes into ChartSettings as one comma text before the option row is stored.
  DB().Option().SetChartSettings(FList.CommaText());
  DB().OptionUpdate();
}

void TPreferencePDF::Update(const QString& AValues) {
  if (AValues.isEmpty())
    FList.SetBool(EmbeddedFont, false);
  else
    FList.SetText(AValues);
}

bool TPreferencePDF::GetEmbeddedFont() const {
  return FList.GetBool(EmbeddedFont);
}

void TPreferencePDF::SetEmbeddedFont(bool AValue) {
  FList.SetBool(EmbeddedFont, AValue);
  // The list is stored as line text, matching the SetText that Update reads it back with.
  DB().Option().SetPDFSettings(FList.Text());
  DB().OptionUpdate();
}
