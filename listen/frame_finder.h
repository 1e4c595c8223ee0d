#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "listen/frame_shapes.h"

// Finds the frames in the bytes of a line that another master drives: nobody tells
// us where a frame begins, the listener may start in the middle of one, bytes may be
// lost or spoilt, and frames may follow each other without a gap. Every byte heard
// comes out exactly once, in order: inside a frame whose check passed and whose
// shape is one of this line's, or in a run of bytes that made no frame.

enum class FindFraming : uint8_t { Rtu, Ascii, Auto };
enum class FrameFraming : uint8_t { Rtu, Ascii };
enum class FrameDirection : uint8_t { Request, Reply };

struct HeardPiece {
  bool IsFrame = false;          // false: a run of bytes that made no frame
  std::vector<uint8_t> Bytes;    // as on the line
  std::vector<uint8_t> Pdu;      // frames only: station first, the check taken off
  FrameFraming Framing = FrameFraming::Rtu;
  FrameDirection Direction = FrameDirection::Request;
  int64_t FirstMs = 0;           // when the first and the last byte were received
  int64_t LastMs = 0;
};

class FrameFinder {
 public:
  // The most bytes held at once, frames not yet resolved and the run of bytes that made
  // no frame together; above it the oldest come out as a run. Twice the longest ASCII
  // frame, so that a frame is always found whole.
  static constexpr std::size_t kMostHeld = 2 * (1 + 2 * (kLongestPdu + 1) + 2);

  explicit FrameFinder(FindFraming framing = FindFraming::Auto) : framing_(framing) {}

  // Bytes received at `ms`. `silenceBefore`: the line was quiet before them (a port
  // that shows the gap between frames), so no frame runs from the bytes before into
  // these. Returns the pieces that are now certain, in the order of the line.
  std::vector<HeardPiece> Feed(const uint8_t* bytes, std::size_t count, int64_t ms, bool silenceBefore = false);
  std::vector<HeardPiece> Feed(const std::vector<uint8_t>& bytes, int64_t ms, bool silenceBefore = false) {
    return Feed(bytes.data(), bytes.size(), ms, silenceBefore);
  }
  // The line has gone quiet (or the listening ends): whatever is held is resolved as it
  // stands, and no frame continues across.
  std::vector<HeardPiece> Flush();

  // A gap of at least `ms` between the bytes is taken as a silence between frames, as
  // the silenceBefore of Feed (0, the start: never). A port that hands bytes over in
  // bursts shows no gap shorter than its own latency, so this is longer than that.
  void SetSilenceMs(int64_t ms) { silenceMs_ = ms; }
  // Nothing more has come by `nowMs`: once the gap makes a silence, whatever is held
  // is resolved (the last reply of a poll, noise that waited for bytes to come).
  std::vector<HeardPiece> Idle(int64_t nowMs);

  // A frame that reads both ways (a register write and its echo) is the echo of the
  // same write before it only when it begins within this time of that write's end;
  // later, it is the master trying again. The pairing's time-out.
  void SetReplyTimeoutMs(int64_t ms) { replyTimeoutMs_ = ms; }

  // Bytes held now (not yet given out).
  std::size_t Held() const { return (pending_.size() - head_) + run_.Bytes.size(); }

 private:
  enum class Try : uint8_t { Found, None, Wait };
  struct Match {
    Try Result = Try::None;
    std::size_t Length = 0;
    FrameFraming Framing = FrameFraming::Rtu;
    std::vector<uint8_t> Pdu;
  };

  Match TryRtu(const uint8_t* at, std::size_t have, bool final) const;
  Match TryAscii(const uint8_t* at, std::size_t have, bool final) const;
  Match TryAt(std::size_t at, bool final) const;
  void Resolve(bool final, std::vector<HeardPiece>& out);
  void EmitFrame(Match& m, std::vector<HeardPiece>& out);
  void EndRun(std::vector<HeardPiece>& out);
  FrameDirection DirectionOf(const std::vector<uint8_t>& pdu, FrameFraming framing, int64_t firstMs) const;

  FindFraming framing_;
  int64_t silenceMs_ = 0;
  int64_t replyTimeoutMs_ = 1000;
  std::optional<int64_t> lastByteMs_;
  std::vector<uint8_t> pending_;  // bytes not yet resolved, from head_ on
  std::vector<int64_t> times_;    // the time each of them was received
  std::size_t head_ = 0;
  HeardPiece run_;                // the bytes that made no frame since the last frame
  // The last frame given out, for a frame that reads both ways: a register write and
  // its echo look alike, and the echo follows its request from the same station.
  struct LastFrame {
    FrameDirection Direction;
    FrameFraming Framing;
    uint8_t Station, Function;
    int64_t LastMs;
  };
  std::optional<LastFrame> last_;
};
