#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The client's side of Telnet with the com port control option (RFC 2217), bytes in
// and bytes out, with no socket and no clock: the network port feeds it what the
// server sent and sends what it hands back. Receive takes the line's data out of the
// server's bytes (a doubled 0xFF comes out once) and answers the server's option
// requests; AppendData doubles each 0xFF going out. Settings and purges travel as
// subnegotiations, and a setting is pending until the server acknowledges it.
//
// What ser2net 4.3 (Debian 12, accepter "telnet(rfc2217),tcp,...") was seen to do:
// - On connecting, before any word from us, it sends WILL SGA, DO SGA, WILL ECHO,
//   DONT ECHO, DO BINARY, WILL BINARY and DO COM-PORT-OPTION.
// - Once we say WILL COM-PORT-OPTION it sends NOTIFY-MODEMSTATE (107) unasked.
// - It answers DO COM-PORT-OPTION with WONT (only the client takes that role), so the
//   client never asks it.
// - SET-BAUDRATE is acknowledged with 101 and the rate set (4 bytes, network order);
//   SET-DATASIZE with 102, SET-PARITY with 103, SET-STOPSIZE with 104, each with the
//   value set; PURGE-DATA with 112 and the purge's value. A rate of 0 asks for the
//   rate in force and is answered like a setting.
// - The acknowledgement of a purge comes after the data the device had sent before
//   the purge and before any it sends after it: the reply to a request written after
//   the purge follows the acknowledgement. Other servers acknowledge a purge late,
//   after the reply, or never: data is never held back for an acknowledgement, so the
//   bytes that come after a request are its reply whatever the purge's
//   acknowledgement does.
// - A reply longer than 64 bytes (its buffer from the device to the network) comes in
//   pieces a millisecond or so apart; so may an acknowledgement.
// - A connection made while it is still closing the last one to the same device is
//   reset at once.
// The option negotiation follows RFC 1143's rules (without its queue), so that two
// sides that ask each other at once agree without a loop.

// The far port's line, in the option's own codes.
struct ComPortSettings {
  uint32_t Rate = 9600;
  uint8_t DataBits = 8;
  uint8_t Parity = 1;    // 1 none, 2 odd, 3 even, 4 mark, 5 space
  uint8_t StopBits = 1;  // 1 one, 2 two, 3 one and a half
  bool operator==(const ComPortSettings&) const = default;
};

class Rfc2217Client {
 public:
  enum class Agreement { NotAsked, Asked, Agreed, Refused };

  static constexpr uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250, kSe = 240;
  static constexpr uint8_t kBinary = 0, kEcho = 1, kSuppressGoAhead = 3, kComPortOption = 44;

  // The opening requests: WILL BINARY, DO BINARY, WILL COM-PORT-OPTION.
  void Start(std::vector<uint8_t>& send);

  // Takes bytes from the server, in whatever pieces they came: the line's data among
  // them goes to `data`, answers to the server's requests to `send`.
  void Receive(const uint8_t* bytes, std::size_t count, std::vector<uint8_t>& data, std::vector<uint8_t>& send);

  // Asks the server to set its port, at once once it has agreed to the option, else
  // as soon as it does. Every setting is pending until acknowledged.
  void SetLine(const ComPortSettings& settings, std::vector<uint8_t>& send);
  // Asks the server to drop what its port has received and not yet sent on.
  void Purge(std::vector<uint8_t>& send);

  // The line's bytes as they must travel: each 0xFF doubled.
  static void AppendData(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& send);

  Agreement ComPortOption() const { return Of(us_[kComPortOption], askedComPort_); }
  Agreement BinaryToServer() const { return Of(us_[kBinary], askedBinary_); }
  Agreement BinaryFromServer() const { return Of(him_[kBinary], askedBinary_); }
  // Binary agreed both ways or refused either way, and the server's word on the option.
  bool NegotiationDone() const;
  // A setting asked for that the server has not acknowledged (or that waits for the
  // server's agreement to the option).
  bool SettingsPending() const;
  // The settings last asked for, and the values the server reported in its latest
  // acknowledgements (zero where none came yet).
  const ComPortSettings& Asked() const { return asked_; }
  const ComPortSettings& Acknowledged() const { return acknowledged_; }
  // What the server has sent so far: bytes of any kind, and option commands (WILL,
  // WONT, DO, DONT). A server that never completes the negotiation is told apart by
  // these: silent, or flooding options.
  uint64_t BytesReceived() const { return bytesReceived_; }
  uint64_t OptionCommandsReceived() const { return optionCommands_; }

 private:
  enum class Q : uint8_t { No, Yes, WantYes, WantNo };
  enum class State : uint8_t { Data, Iac, Verb, Sb, SbData, SbIac };
  static Agreement Of(Q q, bool asked);
  static bool WeOffer(uint8_t option);
  static bool WeAccept(uint8_t option);

  void Command(uint8_t verb, uint8_t option, std::vector<uint8_t>& send);
  void Subnegotiation();
  void SendSettings(std::vector<uint8_t>& send);
  void Ask(uint8_t verb, uint8_t option, std::vector<uint8_t>& send);

  State state_ = State::Data;
  uint8_t verb_ = 0;
  uint8_t sbOption_ = 0;
  std::vector<uint8_t> sb_;  // the subnegotiation's bytes after its option, bounded
  std::array<Q, 256> us_{};   // our side of each option
  std::array<Q, 256> him_{};  // the server's side
  bool askedBinary_ = false;
  bool askedComPort_ = false;

  ComPortSettings asked_;
  ComPortSettings acknowledged_{0, 0, 0, 0};
  bool settingsHeld_ = false;  // asked before the server agreed to the option
  std::array<int, 4> unacknowledged_{};  // per setting: rate, data bits, parity, stop bits
  uint64_t bytesReceived_ = 0;
  uint64_t optionCommands_ = 0;
};
