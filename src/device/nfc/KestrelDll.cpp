/*
 * Loads the card-reader library at run time and wraps its calls. The constructor resolves every
 * entry point into TApi or throws. Each wrapper passes the fixed Port and keeps the result code
 * for ErMsg, and calls that return data trim FAnswer to the byte count the library reports.
 * FAnswer thus holds only the reply of the last call, and is empty after a failure or a write.
 */
#include "device/nfc/KestrelDll.h"

#include <dlfcn.h>

#include <QFile>
#include <QStringList>
#include <chrono>
#include <thread>

#include "foundation/Format.h"
#include "foundation/Hex.h"
#include "foundation/Log.h"

struct TKestrelDll::TApi {
  decltype(&DE_InitPort) InitPort = nullptr;
  decltype(&DE_ClosePort) ClosePort = nullptr;
  decltype(&DE_GetVersion) GetVersion = nullptr;
  decltype(&DE_BuzzerOn) BuzzerOn = nullptr;
  decltype(&DE_BuzzerOff) BuzzerOff = nullptr;
  decltype(&DE_RFOn) RFOn = nullptr;
  decltype(&DE_RFOff) RFOff = nullptr;
  decltype(&DE_Polling) Polling = nullptr;
  decltype(&DEA_Idle_Req) IdleReq = nullptr;
  decltype(&DEA_AntiSelLevel) AntiSelLevel = nullptr;
  decltype(&DEA_Read) Read = nullptr;
  decltype(&DEA_Write) Write = nullptr;
  decltype(&GetErrMsg) ErrMsg = nullptr;
};

namespace {

constexpr std::uint8_t SIC4310IdleAnswer[] = {0x00, 0x44, 0x00};

template <typename TFunction>
void Bind(void* AHandle, const char* AName, TFunction& AFunction, QStringList& AMissing) {
  // A missing symbol is recorded rather than raised, so the failure names every absent export at
  // once.
  AFunction = reinterpret_cast<TFunction>(dlsym(AHandle, AName));
  if (!AFunction) AMissing << QString::fromLatin1(AName);
}

[[noreturn]] void LoadFailed(const QString& AFileName, const QString& AReason) {
  const QString message = Format(
      QStringLiteral("Card-reader library \"%s\" could not be loaded, the NFC link is off: %s"),
      {AFileName, AReason});
  Log().Error(message);
  throw EKestrelDllLoadFailed(message);
}

}  // namespace

QString KestrelLibraryFileName() {
  // TK_KESTREL_LIBRARY, when set and not empty, overrides the default file name.
  const QString name = qEnvironmentVariable("TK_KESTREL_LIBRARY");
  return name.isEmpty() ? QStringLiteral("libDualCardDll.so") : name;
}

TKestrelDll::TKestrelDll(const QString& AFileName) : FApi(std::make_unique<TApi>()) {
  // RTLD_NOW resolves the library's own symbols at load, so a broken library fails here rather
  // than on a later call.
  FHandle = dlopen(QFile::encodeName(AFileName).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!FHandle) LoadFailed(AFileName, QString::fromLocal8Bit(dlerror()));
  QStringList missing;
  Bind(FHandle, "DE_InitPort", FApi->InitPort, missing);
  Bind(FHandle, "DE_ClosePort", FApi->ClosePort, missing);
  Bind(FHandle, "DE_GetVersion", FApi->GetVersion, missing);
  Bind(FHandle, "DE_BuzzerOn", FApi->BuzzerOn, missing);
  Bind(FHandle, "DE_BuzzerOff", FApi->BuzzerOff, missing);
  Bind(FHandle, "DE_RFOn", FApi->RFOn, missing);
  Bind(FHandle, "DE_RFOff", FApi->RFOff, missing);
  Bind(FHandle, "DE_Polling", FApi->Polling, missing);
  Bind(FHandle, "DEA_Idle_Req", FApi->IdleReq, missing);
  Bind(FHandle, "DEA_AntiSelLevel", FApi->AntiSelLevel, missing);
  Bind(FHandle, "DEA_Read", FApi->Read, missing);
  Bind(FHandle, "DEA_Write", FApi->Write, missing);
  Bind(FHandle, "GetErrMsg", FApi->ErrMsg, missing);
  if (!missing.isEmpty()) {
    // The destructor does not run when a constructor throws, so the handle is closed here before
    // raising.
    dlclose(FHandle);
    LoadFailed(AFileName, QStringLiteral("it lacks ") + missing.join(QStringLiteral(", ")));
  }
}

TKestrelDll::~TKestrelDll() {
  dlclose(FHandle);
}

bool TKestrelDll::InitPort() {
  FLastResult = FApi->InitPort(Port, PortSetting);
  // Success here is a return equal to Port, not the zero that Keep expects from other calls.
  FPortOpen = FLastResult == Port;
  return FPortOpen;
}

void TKestrelDll::Close() {
  FApi->ClosePort(Port);
  FPortOpen = false;
}

bool TKestrelDll::BuzzerPlay(int APlayTime) {
  if (!Keep(FApi->BuzzerOn(Port))) return false;
  // Blocks the calling thread for APlayTime milliseconds. When the buzzer fails to start, the
  // sleep and the off call are skipped.
  std::this_thread::sleep_for(std::chrono::milliseconds(APlayTime));
  return Keep(FApi->BuzzerOff(Port));
}

bool TKestrelDll::RFRefresh() {
  // If switching the field off fails, it is not switched on, and FLastResult keeps the off call's
  // code.
  return Keep(FApi->RFOff(Port)) && Keep(FApi->RFOn(Port));
}

bool TKestrelDll::Polling(TByteSpan AData) {
  FAnswer.assign(ExchangeSize, 0);
  // length goes in as the buffer size and comes back as the reply size. An accepted poll needs at
  // least one byte.
  int length = ExchangeSize;
  const int result = FApi->Polling(Port, static_cast<int>(AData.size()), AData.data(), &length,
                                   FAnswer.data(), ExchangeTimeout);
  return TakeAnswer(Keep(result) && length >= 1, length, "DE_Polling");
}

bool TKestrelDll::Read(int ABlockNo) {
  FAnswer.assign(AnswerSize, 0);
  int length = AnswerSize;
  const int result = FApi->Read(Port, ABlockNo, &length, FAnswer.data());
  return TakeAnswer(Keep(result), length, "DEA_Read");
}

bool TKestrelDll::Write(int ABlockNo, TByteSpan AData) {
  // Cleared so that GetBufferStr shows no reply left from an earlier call.
  FAnswer.clear();
  return Keep(FApi->Write(Port, ABlockNo, static_cast<int>(AData.size()), AData.data()));
}

bool TKestrelDll::IdleReq() {
  FAnswer.assign(AnswerSize, 0);
  int length = AnswerSize;
  const int result = FApi->IdleReq(Port, &length, FAnswer.data());
  // Only a three-byte reply is compared with SIC4310IdleAnswer. Any other length or content
  // returns false.
  if (!TakeAnswer(Keep(result) && length == 3, length, "DEA_Idle_Req")) return false;
  return std::equal(FAnswer.begin(), FAnswer.end(), std::begin(SIC4310IdleAnswer));
}

bool TKestrelDll::AntiSelLevel() {
  FAnswer.assign(AnswerSize, 0);
  int length = AnswerSize;
  const int result = FApi->AntiSelLevel(Port, &length, FAnswer.data());
  return TakeAnswer(Keep(result), length, "DEA_AntiSelLevel");
}

QString TKestrelDll::Version() {
  unsigned char buffer[AnswerSize] = {};
  int length = AnswerSize;
  FApi->GetVersion(Port, &length, buffer);
  // The reported length is bounded before it indexes the buffer. The version is the one Latin-1
  // character two bytes before the reported end.
  if (length < 2 || length > AnswerSize) {
    Log().Error(Format(QStringLiteral("DE_GetVersion reported %d bytes in a buffer of %d"),
                       {length, AnswerSize}));
    return {};
  }
  return QString(QChar::fromLatin1(static_cast<char>(buffer[length - 2])));
}

QString TKestrelDll::ErMsg() const {
  char text[KestrelErrMsgSize] = {};
  FApi->ErrMsg(FLastResult, text);
  // Forces a terminator in case the library fills the whole buffer.
  text[KestrelErrMsgSize - 1] = '\0';
  return QString::fromLatin1(text);
}

QString TKestrelDll::GetBufferStr() const {
  return Success() ? BytesToHex(FAnswer) : QString();
}

// Zero is success for every call routed here. The code is kept so that ErMsg can describe the
// latest result.
bool TKestrelDll::Keep(int AResult) {
  FLastResult = AResult;
  return AResult == 0;
}

bool TKestrelDll::TakeAnswer(bool AOk, int AReported, const char* AFunction) {
  // A reported count outside 0 to the buffer size is logged and turns the call into a failure, so
  // FAnswer is only ever shrunk to the count.
  if (AOk && (AReported < 0 || static_cast<std::size_t>(AReported) > FAnswer.size())) {
    Log().Error(Format(QStringLiteral("%s reported %d bytes in a buffer of %d"),
                       {QString::fromLatin1(AFunction), AReported, FAnswer.size()}));
    AOk = false;
  }
  if (AOk)
    FAnswer.resize(static_cast<std::size_t>(AReported));
  else
    FAnswer.clear();
  return AOk;
}
