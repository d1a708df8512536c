/*
 * Exercises three shared widgets: the date frame built from year, month and day lists, the list
 * box that shows a hint while nothing is chosen, and the picture mark that shows one of two images
 * for its value. The date tests switch language and date format, then read the lists' order,
 * spacing, items and selections. They also check which dates validate, which convert and which
 * changes raise OnChange. The other tests render the widgets with grab and inspect pixels for the
 * hint colour, the caption colour and where the caption is drawn.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLayout>
#include <QSignalSpy>
#include <QTest>

#include "foundation/DateTime.h"
#include "model/I18nCommon.h"
#include "view/ViewTestSupport.h"
#include "view/framework/Combobox.h"
#include "view/framework/FrDate.h"
#include "view/framework/ImgEnable.h"

namespace {

class SharedWidgetsTest : public tk_test::TViewFixture {};

// The lists' order from left to right.
std::vector<QWidget*> LeftToRight(TfrDate& AFrame) {
  // Activates the layout first so each list has its final geometry before the left edges are
  // compared.
  AFrame.layout()->activate();
  std::vector<QWidget*> boxes{&AFrame.ComboBoxY(), &AFrame.ComboBoxM(), &AFrame.ComboBoxD()};
  std::sort(boxes.begin(), boxes.end(),
            [](QWidget* A, QWidget* B) { return A->geometry().left() < B->geometry().left(); });
  return boxes;
}

TEST_F(SharedWidgetsTest, TheDateListsStandInTheOrderOfTheDateFormatOnePixelApart) {
  struct TCase {
    int Language;
    int DateFormat;
    const char* Order;  // y m d from left to right
    const char16_t* January;
  };
  const TCase cases[] = {
      {icKorean, 0, "ymd", u"1월"},      {icEnglish, 1, "mdy", u"January"},
      {icItalian, 2, "dmy", u"gennaio"}, {icFinnish, 2, "dmy", u"tammikuu"},
      {icSwedish, 0, "ymd", u"januari"}, {icChinese, 1, "mdy", u"一月"},
  };
  for (const TCase& c : cases) {
    // Language and format are set before the frame is built and given its settings, so the month
    // names and the list order both come from them.
    LanguageSet(c.Language);
    DateFormatSet(c.DateFormat);
    SCOPED_TRACE(FI18n->DateFmt().toStdString());
    TfrDate frame;
    frame.resize(400, 30);
    frame.SetFmtSettings(FI18n->FmtSettings());
    const std::vector<QWidget*> order = LeftToRight(frame);
    const std::map<char, QWidget*> byLetter{
        {'y', &frame.ComboBoxY()}, {'m', &frame.ComboBoxM()}, {'d', &frame.ComboBoxD()}};
    // Order holds one letter per position; for example "dmy" expects the day list leftmost.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(order[i], byLetter.at(c.Order[i]));
    // Each list starts one pixel after the previous one ends: x + width + 1.
    EXPECT_EQ(order[1]->x(), order[0]->x() + order[0]->width() + 1);
    EXPECT_EQ(order[2]->x(), order[1]->x() + order[1]->width() + 1);
    EXPECT_EQ(frame.ComboBoxM().itemText(0), QString::fromUtf16(c.January));
    // Applying the settings leaves no month selected.
    EXPECT_EQ(frame.ComboBoxM().currentIndex(), -1);
  }
  // A format that is not three parts changes nothing.
  TfrDate frame;
  // yyyymmdd has no separators between its parts, so the frame keeps the order it already had.
  TLocaleFormat odd = FI18n->FmtSettings();
  odd.ShortDateFormat = QStringLiteral("yyyymmdd");
  const std::vector<QWidget*> before = LeftToRight(frame);
  frame.SetFmtSettings(odd);
  EXPECT_EQ(LeftToRight(frame), before);
}

TEST_F(SharedWidgetsTest, TheYearsReachBackAHundredYearsAndNoFurther) {
  const int thisYear = TDateTime::Today().Year();
  TfrDate frame;
  // 101 entries: the current year and the hundred before it, newest first.
  ASSERT_EQ(frame.ComboBoxY().count(), 101);
  EXPECT_EQ(frame.ComboBoxY().itemText(0), QString::number(thisYear));
  frame.SetDate(TDateTime::Encode(thisYear - 100, 2, 28));
  EXPECT_TRUE(frame.Validate());
  EXPECT_EQ(frame.Date(), TDateTime::Encode(thisYear - 100, 2, 28));
  // A year one before the oldest entry cannot be selected, so all three lists are cleared instead
  // of keeping part of the date.
  frame.SetDate(TDateTime::Encode(thisYear - 101, 12, 31));
  EXPECT_EQ(frame.ComboBoxY().currentIndex(), -1);
  EXPECT_EQ(frame.ComboBoxM().currentIndex(), -1);
  EXPECT_EQ(frame.ComboBoxD().currentIndex(), -1);
  EXPECT_FALSE(frame.Validate());
  // With nothing chosen, Date answers the first of January of year 100 rather than raising.
  EXPECT_EQ(frame.Date(), TDateTime::Encode(100, 1, 1));
  // Two dates in the same month in turn: the day list keeps January's 31 days and follows the
  // second day.
  frame.SetDate(TDateTime::Encode(thisYear, 1, 5));
  frame.SetDate(TDateTime::Encode(thisYear, 1, 6));
  EXPECT_EQ(frame.ComboBoxD().count(), 31);
  EXPECT_EQ(frame.ComboBoxD().currentText(), "6");
}

TEST_F(SharedWidgetsTest, AnImpossibleDayIsInvalidRatherThanADate) {
  struct TCase {
    int Year;
    int Month;
    int Day;
    bool Valid;
  };
  const int thisYear = TDateTime::Today().Year();
  // A leap year and a common year among the listed ones.
  int leap = thisYear;
  while (!QDate::isLeapYear(leap)) --leap;
  // Two neighbouring years are never both leap years, so one of the previous two is common; the
  // while loop above finds the latest leap year at or before this one.
  const int common = QDate::isLeapYear(thisYear - 1) ? thisYear - 2 : thisYear - 1;
  const TCase cases[] = {{thisYear, 4, 31, false},
                         {common, 2, 29, false},
                         {leap, 2, 29, true},
                         {thisYear, 4, 30, true},
                         {thisYear, 12, 31, true}};
  TfrDate frame;
  for (const TCase& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1-%2-%3").arg(c.Year).arg(c.Month).arg(c.Day).toStdString());
    ComboBoxSelectText(frame.ComboBoxY(), QString::number(c.Year));
    // The month list holds twelve entries from January, so its index is the month minus one.
    frame.ComboBoxM().setCurrentIndex(c.Month - 1);
    ComboBoxSelectText(frame.ComboBoxD(), QString::number(c.Day));
    EXPECT_EQ(frame.Validate(), c.Valid);
    if (c.Valid)
      EXPECT_EQ(frame.Date(), TDateTime::Encode(c.Year, c.Month, c.Day));
    else
      EXPECT_THROW(frame.Date(), EConvertError);
  }
}

TEST_F(SharedWidgetsTest, OnlyTheUsersChoiceReportsAChange) {
  TfrDate frame;
  int changes = 0;
  frame.OnChange = [&changes] { ++changes; };
  // Setting the date or the settings from code must not raise OnChange.
  frame.SetDate(TDateTime::Encode(TDateTime::Today().Year(), 3, 3));
  frame.SetFmtSettings(FI18n->FmtSettings());
  EXPECT_EQ(changes, 0);
  // The frame is shown and the day list focused so the key press reaches it; Down moves the day
  // from 3 to 4 and counts once.
  frame.show();
  frame.ComboBoxD().setFocus();
  QTest::keyClick(&frame.ComboBoxD(), Qt::Key_Down);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(frame.ComboBoxD().currentText(), "4");
}

TEST_F(SharedWidgetsTest, AnEmptyListShowsItsTranslatedHintInGrey) {
  LanguageSet(icKorean);
  TfrDate frame;
  EXPECT_EQ(frame.ComboBoxY().TextHint(), QStringLiteral("연도"));
  EXPECT_EQ(frame.ComboBoxD().TextHint(), QStringLiteral("일"));
  TCombobox box;
  box.addItems({"1", "2"});
  box.SetTextHint(QStringLiteral("Year"));
  box.resize(120, 26);
  box.setCurrentIndex(-1);
  const QImage hinted = box.grab().toImage();
  // The hint is expected in the disabled text colour; the scan over columns 4 to 39 looks for any
  // pixel of exactly that colour.
  const QColor grey = box.palette().color(QPalette::Disabled, QPalette::Text);
  bool greyText = false;
  for (int x = 4; x < 40 && !greyText; ++x)
    for (int y = 0; y < hinted.height() && !greyText; ++y)
      greyText = hinted.pixelColor(x, y) == grey;
  EXPECT_TRUE(greyText);
  box.setCurrentIndex(0);
  const QImage selected = box.grab().toImage();
  // From here greyText means no grey pixel has been found yet; the loop stops at the first grey
  // one.
  for (int x = 4; x < 40 && greyText; ++x)
    for (int y = 0; y < selected.height() && greyText; ++y)
      greyText = selected.pixelColor(x, y) != grey;
  EXPECT_TRUE(greyText) << "a selected list still shows grey text";
  // Selecting a text the list does not hold leaves nothing selected; a text it holds selects its
  // index.
  ComboBoxSelectText(box, "3");
  EXPECT_EQ(box.currentIndex(), -1);
  ComboBoxSelectText(box, "2");
  EXPECT_EQ(box.currentIndex(), 1);
}

// A plain blue picture of the given size; only its size matters to the tests.
QPixmap Picture(int AWidth, int AHeight) {
  QPixmap pixmap(AWidth, AHeight);
  pixmap.fill(Qt::blue);
  return pixmap;
}

TEST_F(SharedWidgetsTest, AMarkChangesOnlyThroughItsValueUnlessClicksAreOn) {
  QDialog dialog;
  auto* mark = new TgImgEnable(&dialog);
  // The resource pictures must load, or the size check below would measure nothing.
  mark->SetImgTrue(QPixmap(QStringLiteral(":/framework/mark_valid.svg")));
  mark->SetImgFalse(QPixmap(QStringLiteral(":/framework/mark_invalid.svg")));
  ASSERT_FALSE(mark->ImgTrue().isNull());
  ASSERT_FALSE(mark->ImgFalse().isNull());
  mark->SetAutoSize(true);
  EXPECT_EQ(mark->size(), QSize(16, 16));
  QSignalSpy clicks(mark, &TgImgEnable::Click);
  QSignalSpy finished(&dialog, &QDialog::finished);
  dialog.open();

  // With clicks off, a click changes no value, emits no Click and leaves the dialog open.
  QTest::mouseClick(mark, Qt::LeftButton);
  EXPECT_FALSE(mark->Value());
  EXPECT_EQ(clicks.count(), 0);
  EXPECT_EQ(finished.count(), 0);
  mark->SetClickEanbled(true);
  QTest::mouseClick(mark, Qt::LeftButton);
  EXPECT_TRUE(mark->Value());
  EXPECT_EQ(clicks.count(), 1);
  // A mark with a modal result ends its dialog with it, enabled or not.
  mark->SetClickEanbled(false);
  mark->SetModalResult(QDialog::Accepted);
  QTest::mouseClick(mark, Qt::LeftButton);
  ASSERT_EQ(finished.count(), 1);
  EXPECT_EQ(finished.at(0).at(0).toInt(), QDialog::Accepted);
  // The click that closed the dialog with clicks off did not toggle the value.
  EXPECT_TRUE(mark->Value());
}

TEST_F(SharedWidgetsTest, AnAutoSizedMarkTakesTheSizeOfThePictureItShows) {
  TgImgEnable mark;
  mark.SetAutoSize(true);
  mark.SetImgTrue(Picture(16, 16));
  // The value is false and no false picture exists yet, so the true picture's size is taken.
  EXPECT_EQ(mark.size(), QSize(16, 16));
  mark.SetImgFalse(Picture(20, 10));
  // The false picture now shows, and the size follows it.
  EXPECT_EQ(mark.size(), QSize(20, 10));
  mark.SetValue(true);
  EXPECT_EQ(mark.size(), QSize(16, 16));
  // Without pictures only the caption is drawn: text in the text colour, in the middle, and
  // nothing anywhere else.
  TgImgEnable caption;
  caption.SetCaption(QStringLiteral("OK"));
  QPalette palette = caption.palette();
  palette.setColor(QPalette::WindowText, Qt::red);
  caption.setPalette(palette);
  // Width and height of the caption text in the widget's own font.
  const QSize text(caption.fontMetrics().horizontalAdvance("OK"), caption.fontMetrics().height());
  EXPECT_GE(caption.sizeHint().width(), text.width());
  // The 40 by 20 padding leaves room on every side, so a caption drawn off centre would fall
  // outside the expected box.
  caption.resize(caption.sizeHint() + QSize(40, 20));
  const QImage image = caption.grab().toImage().convertToFormat(QImage::Format_ARGB32);
  // The top-left corner is taken as the background; any other colour counts as drawn.
  const QRgb background = image.pixel(0, 0);
  QRect drawn;
  int notRed = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (pixel == background) continue;
      drawn |= QRect(x, y, 1, 1);
      // Anti-aliased edges may blend into the background but must stay red: red above both green
      // and blue.
      if (qRed(pixel) <= qGreen(pixel) || qRed(pixel) <= qBlue(pixel)) ++notRed;
    }
  // The text box with two pixels to spare on each side, centred on the widget.
  QRect place(QPoint(), text + QSize(4, 4));
  place.moveCenter(caption.rect().center());
  EXPECT_FALSE(drawn.isEmpty());
  EXPECT_TRUE(place.contains(drawn)) << drawn.x() << "," << drawn.y() << " " << drawn.width()
                                     << "x" << drawn.height();
  EXPECT_EQ(notRed, 0);
}

}  // namespace
