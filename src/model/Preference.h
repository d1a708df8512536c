#pragma once

#include <QString>

#include "foundation/Object.h"
#include "foundation/StringList.h"

// How the glucose pages lay out chart and analysis.
enum class TChartLayout { clSingle, clTab };

struct TChartLayoutHelper {
  static TChartLayout Create(bool ATab) {
    return ATab ? TChartLayout::clTab : TChartLayout::clSingle;
  }
  static int ToInteger(TChartLayout AValue) { return static_cast<int>(AValue); }
  static QString ToString(TChartLayout AValue);
  // The first layout whose name contains the text (case-sensitive); clSingle when none does.
  static TChartLayout Parse(const QString& AText);
};

// The chart preferences, kept as the comma text of name=value items in the option row's
// ChartSettings: "ChartLayout" and "AutoRangeX". Registered in the service registry.
class TPreferenceChart : public TObject {
 public:
  // Takes the stored text; an empty text gives the defaults. Writes nothing.
  void Update(const QString& AValues);
  bool GetXAxisAutoRange() const;
  // Stores the value and writes the option row, also when it did not change.
  void SetXAxisAutoRange(bool AValue);
  TChartLayout GetLayout() const;
  // Stores a changed layout, writes the option row and notifies "enChartLayoutChanged".
  void SetLayout(TChartLayout AValue);
  QString CommaText() const { return FList.CommaText(); }

 private:
  void AssignToDB();

  TStringList FList;
};

// The PDF preference "EmbeddedFont", kept as the line text of the option row's PDFSettings.
// Registered in the service registry.
class TPreferencePDF : public TObject {
 public:
  void Update(const QString& AValues);
  bool GetEmbeddedFont() const;
  // Stores the value and writes the option row, also when it did not change.
  void SetEmbeddedFont(bool AValue);

 private:
  TStringList FList;
};
