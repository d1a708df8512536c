#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <vector>

#include "view/report/ReportTemplate.h"

class QPainter;

// A report of one page: a template of objects whose bracketed names a value callback answers,
// with a hook that may change each object (font, picture) before it is drawn. Prepare resolves
// the page once; Render draws the prepared page on any painter, so preview, printer, PDF and
// JPEG show the same page.
class TReport {
 public:
  explicit TReport(std::vector<TReportObject> ATemplate);

  // The value of a bracketed name.
  std::function<QString(const QString& AName)> OnGetValue;
  // Called for a copy of every object while the page is prepared.
  std::function<void(TReportObject& AObject)> OnBeforePrint;

  // The template object of that name; nullptr when there is none.
  TReportObject* FindObject(const QString& AName);

  // Resolves every object anew, dropping the page prepared before.
  void Prepare();
  bool Prepared() const { return FPrepared; }
  const std::vector<TReportObject>& Page() const { return FPage; }

  // Draws the prepared page so that the whole page fills ATarget (device coordinates).
  void Render(QPainter& APainter, const QRectF& ATarget) const;
  // The clickable object under a point of the page (report units); empty when none.
  QString ObjectAt(QPointF APoint) const;

  // AText with each "[name]" replaced by AValue(name). A value is inserted as it is: brackets
  // in it are not read again. An unclosed bracket stays as it stands.
  static QString Expand(const QString& AText, const std::function<QString(const QString&)>& AValue);

 private:
  std::vector<TReportObject> FTemplate;
  std::vector<TReportObject> FPage;
  bool FPrepared = false;
};
