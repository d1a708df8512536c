#pragma once

#include <QString>
#include <memory>

#include "device/SerialRecords.h"
#include "device/nfc/KestrelDllApi.h"
#include "foundation/Exceptions.h"
#include "foundation/Types.h"

TK_DECLARE_EXCEPTION(EKestrelDll, Exception);
// The reader library is missing or lacks one of its functions.
TK_DECLARE_EXCEPTION(EKestrelDllLoadFailed, EKestrelDll);

// The file name of the card-reader library: the environment variable TK_KESTREL_LIBRARY, else
// "libDualCardDll.so" from the system's library path. Pointing it at the simulated reader
// (libkestrelsim.so) runs the NFC road without a reader.
QString KestrelLibraryFileName();

// One binding of the card-reader library: its functions looked up by name, the last result code
// and the reader's last answer. Only the NFC worker calls it, one call at a time; no operation
// raises once the library is loaded.
class TKestrelDll {
 public:
  static constexpr int Port = 100;
  static constexpr int PortSetting = 0;
  static constexpr int AnswerSize = 256;
  static constexpr int ExchangeSize = 1024;
  static constexpr int ExchangeTimeout = 3000;

  // Loads the library; raises EKestrelDllLoadFailed, saying why in the log and the message.
  explicit TKestrelDll(const QString& AFileName);
  ~TKestrelDll();
  TKestrelDll(const TKestrelDll&) = delete;
  TKestrelDll& operator=(const TKestrelDll&) = delete;

  bool InitPort();
  void Close();
  bool PortOpen() const { return FPortOpen; }
  // Sounds the buzzer for APlayTime milliseconds.
  bool BuzzerPlay(int APlayTime);
  // Switches the field off and on again.
  bool RFRefresh();
  // Exchanges one frame with the tag in the field.
  bool Polling(TByteSpan AData);
  bool Read(int ABlockNo);
  bool Write(int ABlockNo, TByteSpan AData);
  // True only when a SIC4310 tag answered the idle request with 00 44 00.
  bool IdleReq();
  bool AntiSelLevel();
  // One character of the reader's version text; empty when the library gave too little.
  QString Version();

  int ErCode() const { return FLastResult; }
  bool Success() const { return FLastResult == 0; }
  QString ErMsg() const;
  // The answer as hex, empty unless the last call succeeded.
  QString GetBufferStr() const;
  // The reader's last answer, cut to its length; empty after a failed call.
  const TBytes& Answer() const { return FAnswer; }

 private:
  struct TApi;

  bool Keep(int AResult);
  // Keeps the AReported bytes of the answer buffer when AOk; a length outside the buffer empties
  // the answer, fails the call and is logged.
  bool TakeAnswer(bool AOk, int AReported, const char* AFunction);

  void* FHandle = nullptr;
  std::unique_ptr<TApi> FApi;
  int FLastResult = -1;
  bool FPortOpen = false;
  TBytes FAnswer;
};
