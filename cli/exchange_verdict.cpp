/*
 * Judges one exchange from the traffic entry that ended it. JudgeReply unframes only the counted
 * bytes by the entry's framing, then tries the failures in a fixed order: a time-out, a failed
 * frame check, a reply with no known request, a reply from another station, and last the fit of
 * the PDU to the request, which JudgeFrame reads from FitOf. The first failure found decides the
 * ReplyError kind, the translated text and, for a refusal, the exception code. ErrorKey gives each
 * kind the stable key that --json prints.
 */
#include "cli/exchange_verdict.h"

#include <algorithm>

#include "protocol/address_map.h"
#include "shell/number_text.h"
#include "shell/placed_text.h"
#include "shell/translation.h"
#include "traffic/traffic_meaning.h"

namespace {

std::string D(int64_t n) { return PlainDecimal(n); }

// The code defaults to -1, as in ExchangeVerdict, so only exception verdicts carry a code.
ExchangeVerdict Fail(ReplyError error, std::string text, int code = -1) { return {error, code, std::move(text)}; }

ExchangeVerdict ExceptionVerdict(uint8_t code) {
  return Fail(ReplyError::Exception, Placed(Tr("Cli", "异常应答：代码 %1（%2）"), {D(code), ExceptionName(code)}),
              code);
}

// A good frame from the station asked: is it the answer to the request?
ExchangeVerdict JudgeFrame(const std::vector<uint8_t>& pdu, const RequestKey& request) {
  switch (FitOf(request, pdu)) {
    case ReplyFit::Refused: return ExceptionVerdict(pdu[2]);
    case ReplyFit::OtherFunction:
      return Fail(ReplyError::WrongReply,
                  Placed(Tr("Cli", "应答功能码 %1 与请求的功能码 %2 不符"), {D(pdu[1]), D(request.Function)}));
    // Below three bytes the PDU has no byte-count byte, so the text says the count is missing
    // rather than reading pdu[2].
    case ReplyFit::WrongCount: {
      const int expected = ReadByteCount(request);
      return Fail(ReplyError::WrongReply, pdu.size() < 3
                                              ? Placed(Tr("Cli", "应答字节数 缺失，应为 %1"), {D(expected)})
                                              : Placed(Tr("Cli", "应答字节数 %1，应为 %2"), {D(pdu[2]), D(expected)}));
    }
    case ReplyFit::Incomplete: {
      const int size = static_cast<int>(pdu.size());
      return Fail(ReplyError::Incomplete, Tr("Cli", "应答数据太短：%n 字节", nullptr, size));
    }
    case ReplyFit::NotEcho: return Fail(ReplyError::WrongReply, Tr("Cli", "回显与请求不符"));
    // Any other fit is a reply that answers the request: the empty verdict, for which ok() holds.
    default: return {};
  }
}

}  // namespace

ExchangeVerdict JudgeReply(const TrafficEntry& e) {
  const RequestKey& request = e.Request;
  // Counted is kept within 0 and the bytes held, so Unframe never reads beyond them: Counted 12
  // with 8 bytes gives 8, and -1 gives 0.
  const int counted = std::clamp<int>(e.Counted, 0, static_cast<int>(e.Bytes.size()));
  const UnframedBytes frame = Unframe(e.Bytes, counted, e.Ascii);
  const std::vector<uint8_t>& pdu = frame.Pdu;
  // Holds only for a frame whose check passed, with at least a station and a function byte,
  // answering a known request at its own station.
  const bool fromStation = frame.CheckPassed && pdu.size() >= 2 && request.Known && pdu[0] == request.Address;

  if (e.Direction == TrafficDirection::TimedOut) {
    // Only a time-out with no byte counted is NoReply; any byte at all makes it a refusal or
    // Incomplete.
    if (counted == 0) return Fail(ReplyError::NoReply, Tr("Cli", "无应答（超时）"));
    // A refusal is shorter than any reply the link waits for, so it only ever shows
    // as what had come by the time-out.
    if (fromStation && pdu.size() >= 3 && pdu[1] == (request.Function | 0x80)) return ExceptionVerdict(pdu[2]);
    // With no known request there is no expected length to quote, so only the count received is
    // given.
    if (!request.Known) {
      return Fail(ReplyError::Incomplete, e.Ascii ? Tr("Cli", "应答不完整（超时）：收到 %n 个字符", nullptr, counted)
                                                  : Tr("Cli", "应答不完整（超时）：收到 %n 字节", nullptr, counted));
    }
    return Fail(ReplyError::Incomplete,
                Placed(e.Ascii ? Tr("Cli", "应答不完整（超时）：收到 %n 个字符，应为 %1", nullptr, counted)
                               : Tr("Cli", "应答不完整（超时）：收到 %n 字节，应为 %1", nullptr, counted),
                       {D(request.ReplyLength)}));
  }
  if (!frame.CheckPassed) {
    // A Short check means too few bytes to hold a check, which is Incomplete rather than BadCheck.
    if (e.Check == TrafficCheck::Short)
      return Fail(ReplyError::Incomplete, e.Ascii ? Tr("Cli", "应答不完整：收到 %n 个字符", nullptr, counted)
                                                  : Tr("Cli", "应答不完整：收到 %n 字节", nullptr, counted));
    return Fail(ReplyError::BadCheck, e.Ascii ? Tr("Cli", "LRC 校验错误") : Tr("Cli", "CRC 校验错误"));
  }
  // A good frame that pairs with no request cannot be judged further.
  if (!request.Known) return Fail(ReplyError::WrongReply, Tr("Cli", "没有对应的请求"));
  if (pdu.size() < 2) return Fail(ReplyError::Incomplete, Tr("Cli", "应答不完整"));
  if (pdu[0] != request.Address)
    return Fail(ReplyError::WrongReply,
                Placed(Tr("Cli", "应答来自站号 %1，不是 %2"), {D(pdu[0]), D(request.Address)}));
  return JudgeFrame(pdu, request);
}

const char* ErrorKey(ReplyError error) {
  switch (error) {
    case ReplyError::None: return "none";
    case ReplyError::NoReply: return "no_reply";
    case ReplyError::Exception: return "exception";
    case ReplyError::BadCheck: return "bad_check";
    case ReplyError::Incomplete: return "incomplete";
    case ReplyError::WrongReply: return "wrong_reply";
    case ReplyError::Port: return "port";
  }
  // Reached only by a value outside the enumerators.
  return "";
}
