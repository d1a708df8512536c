#pragma once

#include <span>

#include "device/Socket.h"
#include "device/serial/CP210xParser.h"
#include "device/serial/PacketFactory.h"
#include "device/serial/SimpleBuffer.h"

// The serial meter session: answers the meter frame by frame, fills the device-information list
// and collects the record frames of a download. The meter leads; the host only answers. The
// link below it is left to a descendant, which hands every received chunk to Receive.
class TCP210xSocket : public TSocket {
 public:
  TCP210xSocket();

  // Empties the receive buffer; a transfer under way ends as failed.
  void Disconnect() override;
  // Empties the receive buffer; the packet list stays.
  void ClearBuffer() override;

 protected:
  // Feeds received bytes to the frame cutter; ignored while the link is not listening.
  void Receive(std::span<const std::uint8_t> AChunk);
  // The frame being collected, in bytes; 0 between frames.
  std::size_t Collecting() const { return FBuffer.Size(); }
  // The link went away under a transfer: the transfer ends as failed.
  void LinkLost();
  // Writes a whole host frame to the link.
  virtual void WriteBytes(const TBytes& ABytes) = 0;

 private:
  void Send(const TPacket& APacket);
  void HandleFrame(const TBytes& AFrame);
  void Searched(const TBytes& AFrame);
  void SendingID(const TBytes& AFrame);
  void AnswerScenario(int ACount);
  void MeasureData(const TBytes& AFrame);
  void Updated();
  void EndComm();

  std::uint8_t FHeader = 0;
  // Between the meter's search and its end frame: a link lost or a new search then fails the
  // transfer.
  bool FInTransfer = false;
  TCP210xParser FParser;
  TSimpleBuffer FBuffer;
};
