#pragma once

// The card-reader library's C functions: what the program binds by name and what the simulated
// reader implements. Every function answers a result code, 0 for success unless said otherwise.
// A length passed by address carries the capacity of the buffer next to it in, and the number of
// bytes the library wrote out.
extern "C" {

// Answers APort when the reader is open.
int DE_InitPort(int APort, int ASetting);
int DE_ClosePort(int APort);
int DE_GetVersion(int APort, int* ALength, unsigned char* ABuffer);
int DE_BuzzerOn(int APort);
int DE_BuzzerOff(int APort);
int DE_RFOn(int APort);
int DE_RFOff(int APort);
// The general frame exchange: every command frame passes here, with a time-out in milliseconds.
int DE_Polling(int APort, int AFrameLength, const unsigned char* AFrame, int* AAnswerLength,
               unsigned char* AAnswer, int ATimeout);
int DEA_Idle_Req(int APort, int* ALength, unsigned char* ABuffer);
int DEA_AntiSelLevel(int APort, int* ALength, unsigned char* ABuffer);
int DEA_Read(int APort, int ABlockNo, int* ALength, unsigned char* ABuffer);
int DEA_Write(int APort, int ABlockNo, int ALength, const unsigned char* AData);
// Writes the text of AErrorCode, zero-terminated, into a buffer of KestrelErrMsgSize bytes.
int GetErrMsg(int AErrorCode, char* AText);

}  // extern "C"

inline constexpr int KestrelErrMsgSize = 256;
