/*
 * Tests how the measurement list loads readings, using a subclass whose Convert turns each text
 * packet into one reading and passes it to Append. LoadFromBytes drives Convert, and the tests
 * read the result back through LastValues, GetCount and GetDatas. The cases cover the newest-five
 * summary text, sorting of readings that arrive out of order with the converted callback, and a
 * conversion that throws partway through leaving the earlier readings and the callback count as
 * they were.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/Exceptions.h"
#include "model/MeasurementList.h"

namespace {

// Each packet is one reading: "date|value|event"; a packet "fail" raises mid-conversion.
class TTextList : public TMeasurementList {
 protected:
  void Convert(const TBytesList& ABytes, int, TDatas& AInto) override {
    for (const TBytes& packet : ABytes) {
      const QString text = QString::fromLatin1(reinterpret_cast<const char*>(packet.data()),
                                               static_cast<qsizetype>(packet.size()));
      // The throw leaves the loop after earlier packets of the same load have already been
      // appended to AInto, which is the case the third test relies on.
      if (text == "fail") throw EConvertError("bad packet");
      const QStringList parts = text.split('|');
      TStringList reading;
      reading.SetString("Date", parts[0]);
      reading.SetString("Value", parts[1]);
      reading.SetString("Event", parts[2]);
      // The date parsed back from the record is what the list sorts by.
      Append(reading.GetDateTime("Date"), reading, AInto);
    }
  }
};

// Bytes of the text without its terminating zero.
TBytes Packet(const char* AText) {
  return TBytes(AText, AText + std::strlen(AText));
}

TEST(MeasurementListTest, LastValuesTakesTheNewestFiveCappedAndPadded) {
  TTextList list;
  EXPECT_EQ(list.LastValues(), "");
  list.LoadFromBytes(
      {Packet("2016-03-05 08:07:00.000|1234|3"), Packet("2016-03-06 09:00:00.000|95|12")}, 0);
  // Worked: value 1234 is capped to 999 and event 3 is padded to two digits, giving 201603050807 +
  // 999 + 03; value 95 is padded to three digits as 095; the seconds and milliseconds are dropped.
  EXPECT_EQ(list.LastValues(), "20160305080799903,20160306090009512");

  TBytesList seven;
  for (int day = 1; day <= 7; ++day)
    seven.push_back(Packet(
        QString("2016-03-0%1 10:00:00.000|%2|100").arg(day).arg(day).toLatin1().constData()));
  list.LoadFromBytes(seven, 0);
  // This load replaced the first one; of the seven days only days 3 to 7 remain, oldest first, and
  // event 100 is written whole after value 003.
  EXPECT_EQ(list.LastValues(),
            "201603031000003100,201603041000004100,201603051000005100,201603061000006100,"
            "201603071000007100");
}

TEST(MeasurementListTest, OutOfOrderReadingsAreSortedAndConvertedIsCalled) {
  TTextList list;
  int converted = 0;
  list.SetOnConverted([&] { ++converted; });
  list.LoadFromBytes({Packet("2016-03-06 09:00:00.000|2|0"), Packet("2016-03-05 08:00:00.000|1|0")},
                     0);
  ASSERT_EQ(list.GetCount(), 2);
  // After sorting, index 0 holds the earlier date even though it arrived second.
  EXPECT_EQ(list.GetDatas(0).GetString("Value"), "1");
  EXPECT_EQ(converted, 1);
  // An index equal to the count is out of range.
  EXPECT_THROW(list.GetDatas(2), EArgumentOutOfRangeException);
}

TEST(MeasurementListTest, FailedConversionKeepsThePreviousReadings) {
  TTextList list;
  int converted = 0;
  list.SetOnConverted([&] { ++converted; });
  list.LoadFromBytes({Packet("2016-03-05 08:00:00.000|1|0")}, 0);
  EXPECT_THROW(list.LoadFromBytes({Packet("2016-03-07 08:00:00.000|5|0"), Packet("fail")}, 0),
               EConvertError);
  // The throwing load neither replaced the stored reading nor fired the callback a second time.
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetDatas(0).GetString("Value"), "1");
  EXPECT_EQ(converted, 1);
}

}  // namespace
