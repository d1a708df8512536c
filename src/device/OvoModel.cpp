/*
 * Maps a meter's model byte to its model and product name through one table, and maps a model to
 * its value name through a second table kept in enumeration order. Byte lookups scan the byte
 * table and use the first row that matches.
 */
#include "device/OvoModel.h"

#include <array>

namespace {

struct TModelByte {
  std::uint8_t Byte;
  TOvoModel Model;
  const char* ProductName;
};

// One row per model byte; the product name belongs to the byte, not to the model.
constexpr std::array<TModelByte, 19> ModelBytes{{
    {0x20, TOvoModel::QX08, "Ovo Glucose Meter"},
    {0x11, TOvoModel::QX13, "Ovo Brelo"},
    {0x12, TOvoModel::QX19, "Ovo Ferrin0.3"},
    {0x14, TOvoModel::QX23, "Ovo Ferrin0.3 NFC"},
    {0x15, TOvoModel::QX29, "Ovo Ferrin0.3 Voice"},
    {0x16, TOvoModel::QX33, "Ovo Ferrin0.3 NFC Voice"},
    {0x17, TOvoModel::QX38, "Ovo Brelo NFC"},
    {0x21, TOvoModel::QX41, "Ovo Daxo"},
    {0x24, TOvoModel::QX46, "Ovo Daxo NFC"},
    {0x25, TOvoModel::QX49, "Ovo Daxo Voice"},
    {0x26, TOvoModel::QX53, "Ovo Tarvel Brava NFC Voice"},
    {0x30, TOvoModel::QX62, "Ovo Tarvel GDH"},
    {0x31, TOvoModel::QX66, "Ovo Tarvel NFC"},
    {0x51, TOvoModel::QX70, "Ovo Brelo Plus NFC"},
    {0x52, TOvoModel::QX74, "OEM base on QX70"},
    {0x5A, TOvoModel::QX7K, ""},
    {0x50, TOvoModel::RV12, "Ovo Mesko Analyzer"},
    {0x40, TOvoModel::WT12, "Ovo Quillo Analyzer"},
    {0x41, TOvoModel::WT18, ""},
}};

// Indexed by the model's ordinal, so it must list every TOvoModel in declaration order; at()
// raises for an ordinal past its 25 entries.
constexpr std::array<const char*, 25> ModelNames{
    "omNone", "QX08", "QX13", "QX19", "QX23", "QX29", "QX33",    "QX38", "QX41",
    "QX46",   "QX49", "QX53", "QX57", "QX62", "QX66", "QX66_B7", "QX70", "QX74",
    "QX7K",   "RV12", "RV18", "WT12", "WT18", "PZ12", "PZ18"};

const TModelByte* Find(std::uint8_t AByte) {
  for (const TModelByte& row : ModelBytes)
    if (row.Byte == AByte) return &row;
  return nullptr;
}

}  // namespace

// Models without a row in the byte table, such as QX57 or PZ18, are never the result; an unknown
// byte gives omNone.
TOvoModel ModelByteToOvoModel(std::uint8_t AByte) {
  const TModelByte* row = Find(AByte);
  return row ? row->Model : TOvoModel::omNone;
}

// A byte the table lacks gives a null string.
QString ModelCodeToProductName(std::uint8_t AByte) {
  const TModelByte* row = Find(AByte);
  return row ? QString::fromLatin1(row->ProductName) : QString();
}

QString OvoModelToStr(TOvoModel AModel) {
  return QString::fromLatin1(ModelNames.at(static_cast<std::size_t>(AModel)));
}
