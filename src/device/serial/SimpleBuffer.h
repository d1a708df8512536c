#pragma once

#include <cstddef>
#include <functional>
#include <span>

#include "foundation/Types.h"

// Cuts the bytes that the serial port delivers into meter frames. Only the last byte of each
// chunk is looked at, so the port must deliver chunks that never end inside a frame.
class TSimpleBuffer {
 public:
  using TOnData = std::function<void(const TBytes& AFrame)>;

  // More than this many bytes without a frame end is noise, not a frame: it is dropped.
  static constexpr std::size_t MaxFrameSize = 4096;

  TSimpleBuffer();

  void Add(std::span<const std::uint8_t> AChunk);
  void Clear() { FBuffer.clear(); }
  // The bytes of the frame being collected; 0 between frames.
  std::size_t Size() const { return FBuffer.size(); }

  TOnData GetOnData() const { return FOnData; }
  void SetOnData(TOnData AValue) { FOnData = std::move(AValue); }

 private:
  bool FrameComplete(std::span<const std::uint8_t> AChunk) const;

  TOnData FOnData;
  TBytes FBuffer;
};
