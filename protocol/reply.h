#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/param_block.h"
#include "protocol/request_key.h"

// What a reply says, read from its PDU (station address first, the check taken off)
// and the start register or bit of the request it is read against. No window, port
// or text in it: each reader applies the result its own way.

enum class ReplyKind : uint8_t {
  TooShort,        // ends before the positions its layout reads
  Exception,       // function | 0x80 and an exception code
  TimerFlags,
  CounterFlags,
  TimerValues,
  CounterValues,
  RunState,
  ParamBlock,
  Image,
  Identity,
  BitWritten,      // the echo of a one-bit write
  StateWritten,    // function 6 at register 32
  AddressWritten,  // function 6 at register 33
  RateWritten,     // function 6 at register 34
  ParamsWritten,   // function 16
  NotRead,         // a layout of a known function that says nothing the tool reads
  NoSuchStart,     // function 3 routed by a start register the module has no layout for
  NoSuchFunction,  // a function the tool never asks
};

struct ReplyResult {
  ReplyKind Kind = ReplyKind::TooShort;
  int Station = -1;   // byte 0; -1 when the reply is shorter than that
  int Function = -1;  // byte 1; -1 when the reply is shorter than that
  uint8_t ExceptionCode = 0;
  std::array<int16_t, 16> Flags{};   // TimerFlags, CounterFlags
  int ValueCount = 0;                // TimerValues, CounterValues: the values carried (0..16)
  std::array<int32_t, 16> Values{};
  std::array<int16_t, 23> Di{};      // Image
  std::array<int16_t, 12> Do{};
  std::array<int16_t, 16> V{};
  int16_t RunState = 0;              // RunState and ParamBlock: 1 debug, 0 run
  SysParamRecord Params;             // ParamBlock
  std::string Identity;              // Identity: the 14 characters
  std::string Version;               // Identity: "major.minor"
};

// Decodes a reply routed by the function it carries and by `start`, the request's
// start register or bit. `have` is how many of the PDU's bytes are the reply (the
// window's receive may read more than it counted); at most pdu.size() is used.
ReplyResult DecodeReplyPdu(int start, const std::vector<uint8_t>& pdu, int have);
inline ReplyResult DecodeReplyPdu(int start, const std::vector<uint8_t>& pdu) {
  return DecodeReplyPdu(start, pdu, static_cast<int>(pdu.size()));
}

// Whether a reply that passed its check answers the request out.
enum class ReplyFit : uint8_t {
  Answers,        // the station asked, the function asked, every byte its layout reads
  Refused,        // the station asked refused the request: an exception code
  NoRequest,      // nothing (readable) was asked
  Short,          // fewer than two bytes
  OtherStation,   // a frame of another station
  OtherFunction,  // the station asked, another function
  WrongCount,     // a read whose byte count is not what the module's sizes give
  Incomplete,     // the byte count is right, the data end before it
  NotEcho,        // a write's echo that does not repeat the bit, register or value
};
ReplyFit FitOf(const RequestKey& request, const std::vector<uint8_t>& pdu);

// The byte count a read's reply carries by the module's sizes: the run state one
// byte, the parameter block 14, the bit image 7 bytes for "7 registers", the values
// two bytes a register, the flags one bit each.
int ReadByteCount(const RequestKey& request);

// How many PDU bytes the reply's layout reads, as DecodeReplyPdu reads it: the
// function picks the layout, and for functions 1 and 3 the request's start.
int ReplyBytesNeeded(const std::vector<uint8_t>& pdu, const RequestKey& request);
