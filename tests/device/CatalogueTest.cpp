/*
 * Checks the device catalogue's lookup functions against fixed tables: model bytes to models and
 * product names, model families to categories, enum values to text and back, identifiers produced
 * per generation kind and family, and the serial number read from an identifier code. Each test is
 * table-driven and stands alone.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "device/DeviceCaterize.h"
#include "device/DeviceIDGenerator.h"
#include "device/OvoModel.h"

namespace {

using enum TOvoModel;

TEST(CatalogueTest, ModelBytesNameModelsAndProducts) {
  struct TCase {
    std::uint8_t Byte;
    TOvoModel Model;
    const char* Name;
  };
  const TCase cases[] = {
      {0x20, QX08, "Ovo Glucose Meter"},
      {0x30, QX62, "Ovo Tarvel GDH"},
      {0x52, QX74, "OEM base on QX70"},
      {0x50, RV12, "Ovo Mesko Analyzer"},
      {0x41, WT18, ""},
      {0x5A, QX7K, ""},
      {0x13, omNone, ""},
      {0x00, omNone, ""},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ModelByteToOvoModel(c.Byte), c.Model) << int(c.Byte);
    EXPECT_EQ(ModelCodeToProductName(c.Byte), QString::fromLatin1(c.Name)) << int(c.Byte);
  }
  // Sweeps all 256 byte values. 19 map to a model but only 17 to a product name; some bytes with a
  // model, such as 41h and 5Ah above, have no name.
  int models = 0, names = 0;
  for (int b = 0; b < 256; ++b) {
    models += ModelByteToOvoModel(static_cast<std::uint8_t>(b)) != omNone;
    names += !ModelCodeToProductName(static_cast<std::uint8_t>(b)).isEmpty();
  }
  EXPECT_EQ(models, 19);
  EXPECT_EQ(names, 17);
  EXPECT_EQ(OvoModelToStr(QX66_B7), "QX66_B7");
}

TEST(CatalogueTest, FamiliesDecideCategoryAndCommunication) {
  EXPECT_TRUE(NFCModels().Contains(QX23) && SerialMeterModels().Contains(QX23));
  EXPECT_FALSE(SerialModels().Contains(QX70));
  EXPECT_FALSE(AllModels().Contains(omNone));
  EXPECT_TRUE(AllModels().Contains(PZ18));

  struct TCase {
    std::uint8_t Byte;
    QString Caterize;
  };
  for (const TCase& c : {TCase{0x20, "BG"}, TCase{0x11, "GOD"}, TCase{0x5A, "GOD"},
                         TCase{0x31, "GDH"}, TCase{0x40, "HbA1c"}})
    EXPECT_EQ(CaterizeToStr(ModelToCaterize(c.Byte).Caterize), c.Caterize) << int(c.Byte);

  // Both 50h, RV12's byte, and 13h, which has no model, must throw ECaterizeNotMatch; returning
  // normally counts as a failure.
  for (const std::uint8_t lipidOrUnknown : {0x50, 0x13}) {
    try {
      ModelToCaterize(lipidOrUnknown);
      ADD_FAILURE() << int(lipidOrUnknown);
    } catch (const ECaterizeNotMatch& E) {
      // The byte appears in lower-case hex without padding, so 50h reads Model[50].
      EXPECT_EQ(E.Message(),
                QStringLiteral("Model[%1] can not matches Caterize").arg(lipidOrUnknown, 0, 16));
    }
  }
  using enum TDeviceCaterize;
  EXPECT_EQ(CaterizeToStr({}), "");
  // The text follows a fixed order rather than the order given, and an empty set gives an empty
  // text.
  EXPECT_EQ(CaterizeToStr({dcBG, dcGOD, dcHbA1c}), "GOD,HbA1c,BG");
}

TEST(CatalogueTest, ValueNames) {
  EXPECT_EQ(PacketScenarioToStr(TPacketScenario::psReadMeasurements), "psReadMeasurements");
  EXPECT_EQ(DvcChipsetToStr(TDvcChipset::dcSIC4310), "dcSIC4310");
  // Each ToStr gives the enumerator's name, except the serial step names, which lose their ssn
  // prefix.
  EXPECT_EQ(SerialStepNameToStr(TSerialStepName::ssnEnd_Comm), "End_Comm");
  EXPECT_EQ(StrToNFCTag("ntSIC4310"), TNFCTag::ntSIC4310);
  // Matching is exact: a text that is not a tag name, such as ntfelica, gives ntNone.
  EXPECT_EQ(StrToNFCTag("ntfelica"), TNFCTag::ntNone);
  EXPECT_TRUE(DvcChipsetIn(TDvcChipset::dcFelica, {TDvcChipset::dcFelica, TDvcChipset::dcSIC4310}));
  EXPECT_FALSE(
      DvcChipsetIn(TDvcChipset::dcCP210x, {TDvcChipset::dcFelica, TDvcChipset::dcSIC4310}));
}

TEST(CatalogueTest, IdentifierGeneratorByKindAndFamily) {
  const QRegularExpression guid(QStringLiteral("^[0-9A-F]{32}$"));
  struct TCase {
    TDeviceIDGenerateKind Kind;
    TOvoModel Model;
    QString ID;      // "-" : left as it was
    QString IDCode;  // "guid" : a fresh one; "-" : left as it was
  };
  using enum TDeviceIDGenerateKind;
  const QString a32(32, 'A'), f32(32, 'F');
  const TCase cases[] = {
      {digkGUID, QX23, "0B0C0E", "guid"}, {digkGUID, QX62, "0B0C0F", "guid"},
      {digkGUID, WT12, "0B0C10", "guid"}, {digkGUID, RV12, "0B0C11", "guid"},
      {digkGUID, omNone, "-", "guid"},    {digkOvoModel, QX08, "AAAAAA", a32},
      {digkOvoModel, QX70, "-", "-"},     {digkOvoModel, PZ12, "FFFFFF", f32},
      {digkFactory, QX70, "AAAAAA", a32}, {digkFactory, RV18, "AAAAAA", a32},
      {digkFactory, WT18, "FFFFFF", f32}, {digkCustorm, QX62, "-", "-"},
  };
  // Fresh placeholders each round let a case that leaves a value show it unchanged. Every listed
  // kind returns true, even digkCustorm, which fills nothing.
  for (const TCase& c : cases) {
    QString id = "old", idCode = "oldcode";
    EXPECT_TRUE(TDeviceIDGenerator::Get(c.Kind, c.Model, id, idCode));
    EXPECT_EQ(id, c.ID == "-" ? "old" : c.ID) << OvoModelToStr(c.Model).toStdString();
    if (c.IDCode == "guid")
      EXPECT_TRUE(guid.match(idCode).hasMatch()) << idCode.toStdString();
    else
      EXPECT_EQ(idCode, c.IDCode == "-" ? "oldcode" : c.IDCode);
  }
  QString id, idCode;
  // The overload taking a plain number refuses 4 with false; 1 fills AAAAAA for QX62.
  EXPECT_FALSE(TDeviceIDGenerator::Get(4, QX62, id, idCode));
  EXPECT_TRUE(TDeviceIDGenerator::Get(1, QX62, id, idCode));
  EXPECT_EQ(id, "AAAAAA");
}

TEST(CatalogueTest, SerialNumberOnlyInNfcIdentifiers) {
  // 0B0C0E is the ID digkGUID gives QX23, an NFC model; the same digits after QX62's 0B0C0F give
  // no serial number.
  EXPECT_EQ(DeviceIDCodeToSerialNo("0B0C0E"
                                   "4B5331323334353637383930"
                                   "00000000"),
            "KS1234567890");
  EXPECT_EQ(DeviceIDCodeToSerialNo("0B0C0F"
                                   "4B5331323334353637383930"
                                   "00000000"),
            "");
  // A code with nothing readable after the prefix gives an empty text rather than throwing.
  EXPECT_EQ(DeviceIDCodeToSerialNo("0B0C0E"
                                   "ZZ"),
            "");
}

}  // namespace
