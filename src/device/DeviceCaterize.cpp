/*
 * Maps a meter's model byte to its chemistry category and writes categories as text.
 * ModelToCaterize turns the byte into a model, takes the category from the first model set that
 * holds it, then requires the model to be serial or NFC, raising a different exception for each
 * failure.
 */
#include "device/DeviceCaterize.h"

#include <QStringList>
#include <array>

#include "device/OvoModel.h"
#include "foundation/Format.h"

namespace {

// Indexed by the enum's value, so this order must follow TDeviceCaterize's declaration order.
constexpr std::array<const char*, 4> CaterizeNames{"dcGOD", "dcGDH", "dcHbA1c", "dcBG"};

// The first set holding the model decides, so a model in several sets gets one category; none
// gives the empty set.
TDeviceCaterizes CaterizeOf(TOvoModel AModel) {
  using enum TDeviceCaterize;
  if (BGModels().Contains(AModel)) return {dcBG};
  if (GODModels().Contains(AModel)) return {dcGOD};
  if (GDHModels().Contains(AModel)) return {dcGDH};
  if (HbA1cModels().Contains(AModel)) return {dcHbA1c};
  return {};
}

}  // namespace

QString DeviceCaterizeToStr(TDeviceCaterize AValue) {
  return QString::fromLatin1(CaterizeNames.at(static_cast<std::size_t>(AValue)));
}

TModelCaterize ModelToCaterize(std::uint8_t AModelByte) {
  const TOvoModel model = ModelByteToOvoModel(AModelByte);
  TModelCaterize result{CaterizeOf(model), false};
  if (result.Caterize.IsEmpty())
    throw ECaterizeNotMatch(
        Format(QStringLiteral("Model[%x] can not matches Caterize"), {AModelByte}));
  result.CommunicationType = SerialModels().Contains(model) || NFCModels().Contains(model);
  if (!result.CommunicationType)
    throw ECommunicationTypeNotMatch(
        Format(QStringLiteral("Model[%x] can not matches CommunicationType"), {AModelByte}));
  return result;
}

QString CaterizeToStr(TDeviceCaterizes AValue) {
  QStringList names;
  for (std::size_t i = 0; i < CaterizeNames.size(); ++i) {
    const auto value = static_cast<TDeviceCaterize>(i);
    // mid(2) drops the "dc" prefix: {dcGOD, dcBG} gives "GOD,BG".
    if (AValue.Contains(value)) names << DeviceCaterizeToStr(value).mid(2);
  }
  return names.join(QLatin1Char(','));
}
