/*
 * Gives the user dialog a deep copy of the record a request carries, so edits stay off the asker's
 * record until Update stores the copy and writes its attributes back into the asker's own objects.
 * Request loads the copy, runs the view's opener, and clears both pointers when it returns or
 * throws. The validators check dialog texts against the option's glucose unit and the height and
 * weight units.
 */
#include "viewmodel/VmUserEditDlg.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>

#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/DB.h"
#include "model/GlucoseCommon.h"
#include "model/I18nCommon.h"

namespace {

// Copies every stored attribute, the key included, and the change mark.
void AssignAttributes(TDBModel& ADest, const TDBModel& ASource) {
  // Walks the class's attribute descriptions, so every listed field is copied; each attribute that
  // is not an integer goes through its text form.
  for (const TAttrInfo& attr : ASource.ClassInfo().Attributes) {
    if (attr.Kind == TAttrKind::akInteger)
      attr.SetInt(ADest, attr.GetInt(ASource));
    else
      attr.SetText(ADest, attr.GetText(ASource));
  }
  ADest.SetObjStatus(ASource.ObjStatus());
}

std::unique_ptr<TUser> UserCopy(const TUser& ASource) {
  auto copy = std::make_unique<TUser>();
  AssignAttributes(*copy, ASource);
  for (const auto& device : ASource.Devices()) {
    auto twin = std::make_unique<TDevice>();
    AssignAttributes(*twin, *device);
    // Each twin's owner is the copy, not the asked record.
    twin->SetOwner(copy.get());
    copy->Devices().push_back(std::move(twin));
  }
  return copy;
}

// Into the same objects, so that whoever holds one of the asker's devices sees its new key.
void HandBack(TUser& AAsked, const TUser& AEdited) {
  AssignAttributes(AAsked, AEdited);
  // Devices are paired by position and the loop stops at the shorter list, so devices the copy has
  // beyond the asker's count are not handed back.
  const std::size_t count = std::min(AAsked.Devices().size(), AEdited.Devices().size());
  for (std::size_t i = 0; i < count; ++i)
    AssignAttributes(*AAsked.Devices()[i], *AEdited.Devices()[i]);
}

}  // namespace

TvmUserEditDlg::TvmUserEditDlg() : TvmUser(TOwnKeysOnly{}) {
  Answer(RouterKey::enUserEditDlgOpen, [this] { return Request(OnCreateNewUser); });
  Answer(RouterKey::enUserEditHypoHyperDlgOpen, [this] { return Request(OnEditTargetGlucose); });
}

bool TvmUserEditDlg::Request(const std::function<bool()>& AOpen) {
  LoadUserAndDeviceList();
  // Runs on every exit, the throwing ones included, so no copy or asked record stays held between
  // requests.
  const auto requestEnd = qScopeGuard([this] {
    FUser.reset();
    FAsked.reset();
  });
  // Copied before the call: the view may set the callbacks again while the dialog runs.
  const auto open = AOpen;
  // Without an asked record, or with no opener set, the request answers false without showing
  // anything.
  return UserAssgiend() && open && open();
}

void TvmUserEditDlg::LoadUserAndDeviceList() {
  DevicesDestory();
  // These stored devices are what DeviceIsNew compares identifier codes against.
  FDevices = DB().LoadList<TDevice>(false);
  FAsked = Router().GetValue<TUserPtr>();
  FUser = FAsked ? UserCopy(*FAsked) : nullptr;
  FHypoShown = FUser ? Hypo() : QString();
  FHyperShown = FUser ? Hyper() : QString();
}

bool TvmUserEditDlg::DeviceIsNew(int AIndex) const {
  const QString code = DeviceIDCodes(AIndex);
  return std::none_of(FDevices.begin(), FDevices.end(),
                      [&](const auto& device) { return device->DeviceIDCode() == code; });
}

bool TvmUserEditDlg::GlucoseUnitIsInteger() const {
  return GlucoseUnit() == guMgdL;
}

bool TvmUserEditDlg::HeightUnitIsInteger(int AValue) {
  return AValue == cm;
}

bool TvmUserEditDlg::WeightUnitIsInteger(int AValue) {
  return AValue == kg;
}

bool TvmUserEditDlg::BodyValueIsValid(const QString& AValue, bool AInteger) {
  static const QRegularExpression whole(QStringLiteral("^\\d+$"));
  static const QRegularExpression decimal(QStringLiteral("^\\d*[.,]?\\d*$"));
  // For example, "0" and "0,0" match the decimal pattern but fail below for lacking a nonzero
  // digit, while ",5" and "5," pass. A whole unit rejects any separator.
  if (!(AInteger ? whole : decimal).match(AValue).hasMatch()) return false;
  return std::any_of(AValue.begin(), AValue.end(), [](QChar AChar) {
    return AChar > QLatin1Char('0') && AChar <= QLatin1Char('9');
  });
}

bool TvmUserEditDlg::LimitIsValid(const QString& AValue) const {
  return TGlucoseLimit::Valid(AValue, GlucoseUnit());
}

bool TvmUserEditDlg::LimitsInOrder(const QString& AHypo, const QString& AHyper) const {
  return TGlucoseLimit::InOrder(AHypo, AHyper, GlucoseUnit());
}

void TvmUserEditDlg::LimitsAssign(const QString& AHypo, const QString& AHyper) {
  TUser& user = User();
  // Both are read before either is written: a text that raises leaves both limits as they were.
  const int hypo = AHypo == FHypoShown ? user.Hypo() : LimitFromStr(AHypo, user.Hypo());
  const int hyper = AHyper == FHyperShown ? user.Hyper() : LimitFromStr(AHyper, user.Hyper());
  user.SetHypo(hypo);
  user.SetHyper(hyper);
}

void TvmUserEditDlg::Update() {
  DB().UserUpdate(User());
  if (FAsked) HandBack(*FAsked, User());
  // The ID is read after UserUpdate and the hand-back, so it is whatever the store left in the
  // record.
  Router().Notify<int>(QLatin1String(RouterKey::enUserUpdated), User().ID());
}

void TvmUserEditDlg::DevicesDestory() {
  FDevices.clear();
}
