#pragma once

// The control side of the simulated card reader (libkestrelsim): tests lay tags on it, give the
// meter its clock, identity and records, and ask for faults. The program never calls these; run
// without them, the reader holds the demo meter described in kestrelsim.md.
extern "C" {

// What lies on the reader.
enum KestrelSimTag { kstNone = 0, kstFelica = 1, kstSIC4310 = 2 };

// The meter behind the tag.
struct KestrelSimMeter {
  unsigned char Header;
  unsigned char Model;
  // Year within the century, month, day, hour, minute.
  unsigned char Clock[5];
  unsigned char Id[3];
  unsigned char IdCode[16];
};

// A fault strikes the first exchange of its target after ASkip others of that target, once.
enum KestrelSimFault {
  ksfNone = 0,
  ksfFail = 1,      // the exchange fails with an error code
  ksfShort = 2,     // the answer is cut to AArg bytes
  ksfPatch = 3,     // byte AArg >> 8 of the answer becomes AArg & 0xFF
  ksfOverlong = 4,  // the reported length exceeds the buffer by AArg bytes
  ksfRemoveTag = 5  // the tag leaves the field: this exchange and every search after it fail
};

enum KestrelSimTarget {
  kstgInitPort = 0,
  kstgPoll = 1,  // the FeliCa polling frame
  kstgIdle = 2,  // the SIC4310 idle request
  kstgDeviceInfo = 3,
  kstgMeasurement = 4,
  kstgWrite = 5,  // identifier and date writes
  kstgVersion = 6
};

enum KestrelSimCounter {
  kscOpenPorts = 0,  // ports opened and not closed again
  kscPolls = 1,
  kscDeviceInfoReads = 2,
  kscMeasurementReads = 3,
  kscDateWrites = 4,
  kscIdWrites = 5,
  kscBuzzer = 6,
  kscRfRefresh = 7,
  kscCounterCount = 8
};

// Result codes of the reader functions.
enum KestrelSimResult {
  ksrOk = 0,
  ksrNoTag = 1,
  ksrBadFrame = 2,
  ksrExchangeFailed = 3,
  ksrPortClosed = 4,
  ksrBadArgument = 5
};

// Back to an empty reader: no tag, a meter without records, no fault, counters at zero.
void KestrelSim_Reset(void);
// AIDm (8 bytes) names a FeliCa tag; it is ignored for the other kinds.
void KestrelSim_SetTag(int AKind, const unsigned char* AIDm);
void KestrelSim_SetMeter(const KestrelSimMeter* AMeter);
void KestrelSim_GetMeter(KestrelSimMeter* AMeter);
// ACount records of 8 bytes (YY MM DD hh mm, value high and low byte, event), record 1 first.
void KestrelSim_SetRecords(const unsigned char* ARecords, int ACount);
void KestrelSim_SetFault(int AFault, int ATarget, int ASkip, int AArg);
// Scripts the reader's next answers, whatever is asked: each answer that hands back bytes (tag
// search, idle request, selection, command answers, block read, version) is taken from this
// queue while it holds any, in order, instead of from the simulated tag. AResult is the result
// code; ALength bytes of AAnswer are written, and AReported is the length the reader claims,
// which may differ. An answer longer than the caller's buffer is refused, never written.
void KestrelSim_QueueAnswer(int AResult, const unsigned char* AAnswer, int ALength, int AReported);
int KestrelSim_Counter(int ACounter);

}  // extern "C"
