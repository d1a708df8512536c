/*
 * Pins down the glucose unit helpers: mg/dL texts and their bounds, conversion to mmol/L text with
 * a chosen decimal separator and back again, the exact Lo/Hi markers, unit names and codes, and
 * turning event flags into a set.
 */
#include <gtest/gtest.h>

#include "foundation/Exceptions.h"
#include "model/GlucoseCommon.h"

namespace {

// No localisation service exists here, so the separator is English ".".
TEST(UnitsTest, MgdLTextsAndBounds) {
  // Values below 10 show as "Lo" and above 600 as "Hi" in both units; inside that range mmol/L has
  // one decimal, e.g. 180 shows as "10.0".
  const struct {
    int Value;
    const char* Str;
    const char* MmolStr;
  } cases[] = {{-5, "Lo", "Lo"},     {0, "Lo", "Lo"},   {9, "Lo", "Lo"},     {10, "10", "0.6"},
               {18, "18", "1.0"},    {70, "70", "3.9"}, {100, "100", "5.6"}, {180, "180", "10.0"},
               {600, "600", "33.3"}, {601, "Hi", "Hi"}};
  for (const auto& c : cases) {
    EXPECT_EQ(TmgdL::ValueStr(c.Value), c.Str) << c.Value;
    EXPECT_EQ(TmgdL::ToMmolLStr(c.Value, '.'), c.MmolStr) << c.Value;
  }
  EXPECT_EQ(TmgdL::Value(42), "42");
  EXPECT_EQ(TmgdL::Value(QStringLiteral("42")), 42);
  EXPECT_THROW(TmgdL::Value(QStringLiteral("4.2")), EConvertError);
  // ToMmolL has no Lo/Hi bounds: 0 gives "0.0" and 700 gives "38.9".
  EXPECT_EQ(TmgdL::ToMmolL(0, '.'), "0.0");
  EXPECT_EQ(TmgdL::ToMmolL(700, '.'), "38.9");
  EXPECT_EQ(TmgdL::ToMmolL(QStringLiteral("70"), ','), "3,9");
  EXPECT_THROW(TmgdL::ToMmolL(QStringLiteral("x"), '.'), EConvertError);
}

// Each text converts to a whole mg/dL at or just above the value it was shown for, e.g. "3.9",
// shown for 70, gives 71. A comma or letters throw, surrounding spaces are accepted, and ToMgdLStr
// passes "Lo" and "Hi" through.
TEST(UnitsTest, MmolLToMgdLAddsHalfAStepAndTruncates) {
  const struct {
    const char* Text;
    int MgdL;
  } cases[] = {{"3.9", 71}, {"5.6", 101},  {"10.0", 181}, {"0.6", 11},
               {"0", 0},    {"33.3", 600}, {" 4 ", 72}};
  for (const auto& c : cases) {
    EXPECT_EQ(TmmolL::ToMgdLInt(c.Text), c.MgdL) << c.Text;
    EXPECT_EQ(TmmolL::ToMgdL(c.Text), QString::number(c.MgdL)) << c.Text;
  }
  EXPECT_THROW(TmmolL::ToMgdLInt("3,9"), EConvertError);
  EXPECT_THROW(TmmolL::ToMgdLInt("abc"), EConvertError);
  EXPECT_EQ(TmmolL::ToMgdLStr("Lo"), "Lo");
  EXPECT_EQ(TmmolL::ToMgdLStr("Hi"), "Hi");
  EXPECT_EQ(TmmolL::ToMgdLStr("3.9"), "71");
}

// Converting any in-range value to text and back lands within 2 mg/dL, since one decimal of mmol/L
// is coarser than 1 mg/dL.
TEST(UnitsTest, EveryShownValueReadsBack) {
  for (int v = 10; v <= 600; ++v) {
    const int back = TmmolL::ToMgdLInt(TmgdL::ToMmolL(v, '.'));
    EXPECT_LE(std::abs(back - v), 2) << v;
  }
}

TEST(UnitsTest, LoHiIsExact) {
  EXPECT_TRUE(TGlucoseValue::IsLoHi("Lo"));
  EXPECT_TRUE(TGlucoseValue::IsLoHi("Hi"));
  EXPECT_FALSE(TGlucoseValue::IsLoHi("lo"));
  EXPECT_FALSE(TGlucoseValue::IsLoHi(" Lo"));
  EXPECT_FALSE(TGlucoseValue::IsLoHi(""));
}

TEST(UnitsTest, UnitHelper) {
  EXPECT_EQ(TGlucoseUnitHelper::ToString(0), "mg/dL");
  EXPECT_EQ(TGlucoseUnitHelper::ToString(1), "mmol/L");
  EXPECT_EQ(TGlucoseUnitHelper::ToString(2), "");
  // Codes 0 to 5 map to unit 0 or 1 as listed; codes outside that range throw an Exception
  // carrying the fixed message checked below.
  const int expected[] = {0, 0, 0, 1, 1, 0};
  for (int code = 0; code < 6; ++code)
    EXPECT_EQ(TGlucoseUnitHelper::CreateFromI18nCode(code), expected[code]);
  for (const int code : {-1, 6}) {
    try {
      TGlucoseUnitHelper::CreateFromI18nCode(code);
      ADD_FAILURE();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "TGlucoseUnitHelper.CreateFromI18nCode Error");
    }
  }
}

// Each set bit's own value becomes the member, so 50 = 2 + 16 + 32 gives {2, 16, 32}. As 0xFF
// shows, only the bits 2, 4, 16 and 32 are kept, and 1 gives an empty set. gePreMeal is the member
// 16.
TEST(UnitsTest, EventFlagsBecomeASet) {
  const auto set = [](std::initializer_list<int> AMembers) {
    TGlucoseEventSet s;
    for (const int m : AMembers) s.set(static_cast<std::size_t>(m));
    return s;
  };
  EXPECT_EQ(TGlucoseEventHelper::ToSet(50), set({2, 16, 32}));
  EXPECT_EQ(TGlucoseEventHelper::ToSet(1), set({}));
  EXPECT_EQ(TGlucoseEventHelper::ToSet(4), set({4}));
  EXPECT_EQ(TGlucoseEventHelper::ToSet(0xFF), set({2, 4, 16, 32}));
  EXPECT_FALSE(TGlucoseEventHelper::Contains(TGlucoseEventHelper::ToSet(-1), 45));
  EXPECT_TRUE(TGlucoseEventHelper::Contains(TGlucoseEventHelper::ToSet(16), gePreMeal));
}

}  // namespace
