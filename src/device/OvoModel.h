#pragma once

#include <QString>
#include <cstdint>

#include "device/EnumSet.h"

// The meter models the program knows. The ordinal is the bit of the model in every family set.
enum class TOvoModel {
  omNone,
  QX08,
  QX13,
  QX19,
  QX23,
  QX29,
  QX33,
  QX38,
  QX41,
  QX46,
  QX49,
  QX53,
  QX57,
  QX62,
  QX66,
  QX66_B7,
  QX70,
  QX74,
  QX7K,
  RV12,
  RV18,
  WT12,
  WT18,
  PZ12,
  PZ18,
};

using TOvoModels = TEnumSet<TOvoModel>;

// The model a meter names with its model byte; omNone for a byte the catalogue lacks.
TOvoModel ModelByteToOvoModel(std::uint8_t AByte);
// The product name shown for a model byte; empty for a byte without one.
QString ModelCodeToProductName(std::uint8_t AByte);
// The value name, e.g. "QX62"; a connected serial meter carries it as its product name.
QString OvoModelToStr(TOvoModel AModel);

// The model families that decide transport, converter and identifier rules.
constexpr TOvoModels SerialMeterModels() {
  using enum TOvoModel;
  return {QX08, QX13, QX19, QX23, QX29, QX33, QX38,   QX41,
          QX46, QX49, QX53, QX57, QX62, QX66, QX66_B7};
}
constexpr TOvoModels PreferenceModels() {
  using enum TOvoModel;
  return {QX70, QX74, QX7K};
}
constexpr TOvoModels MeterModels() {
  return SerialMeterModels() | PreferenceModels();
}
constexpr TOvoModels LipidModels() {
  using enum TOvoModel;
  return {RV12, RV18};
}
constexpr TOvoModels HbA1cModels() {
  using enum TOvoModel;
  return {WT12, WT18, PZ12, PZ18};
}
constexpr TOvoModels SerialModels() {
  return SerialMeterModels() | LipidModels() | HbA1cModels();
}
constexpr TOvoModels NFCModels() {
  using enum TOvoModel;
  return {QX23, QX33, QX38, QX46, QX53, QX57, QX66, QX66_B7, QX70, QX74, QX7K};
}
constexpr TOvoModels GDHModels() {
  using enum TOvoModel;
  return {QX62, QX66, QX66_B7};
}
constexpr TOvoModels BGModels() {
  return {TOvoModel::QX08};
}
constexpr TOvoModels GODModels() {
  return MeterModels() - GDHModels() - BGModels();
}
constexpr TOvoModels AllModels() {
  return MeterModels() | SerialModels();
}
