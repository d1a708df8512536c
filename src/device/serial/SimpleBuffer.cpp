#include "device/serial/SimpleBuffer.h"

#include "foundation/Log.h"

namespace {

constexpr std::uint8_t FrameEnd = 0xAA;
// A 7-byte frame may end in 6Ah instead.
constexpr std::uint8_t ShortFrameEnd = 0x6A;
constexpr std::size_t ShortFrameSize = 7;

}  // namespace

TSimpleBuffer::TSimpleBuffer() {
  FBuffer.reserve(1024);
}

void TSimpleBuffer::Add(std::span<const std::uint8_t> AChunk) {
  if (AChunk.empty()) return;
  FBuffer.insert(FBuffer.end(), AChunk.begin(), AChunk.end());
  // A lone zero byte where a frame would begin is line noise.
  if (AChunk.size() == 1 && AChunk.back() == 0x00 && FBuffer.size() == 1) {
    Clear();
    return;
  }
  if (FBuffer.size() > MaxFrameSize) {
    Log().Error(QStringLiteral("%d received bytes hold no frame end and are dropped"),
                {FBuffer.size()});
    Clear();
    return;
  }
  if (!FrameComplete(AChunk)) return;
  // The frame leaves the buffer before anyone sees it, so a handler that feeds the buffer again
  // starts a new frame and never meets this one.
  TBytes frame;
  frame.swap(FBuffer);
  FBuffer.reserve(frame.capacity());
  if (const auto callback = FOnData) callback(frame);
}

bool TSimpleBuffer::FrameComplete(std::span<const std::uint8_t> AChunk) const {
  const std::uint8_t last = AChunk.back();
  return last == FrameEnd || (last == ShortFrameEnd && FBuffer.size() == ShortFrameSize);
}
