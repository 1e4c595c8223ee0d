/*
 * Keeps the Telnet option state for every option on both sides and splits the server's bytes into
 * line data and answers. Receive runs a byte state machine whose state lives in members, so input
 * split anywhere, even between an IAC and its command, is read the same. It hands WILL, WONT, DO
 * and DONT to Command and each finished subnegotiation to Subnegotiation. Command applies the
 * per-option Q states and, when the server agrees to or withdraws the com port option, sends or
 * drops the settings SetLine held. SendSettings counts each setting as unacknowledged,
 * Subnegotiation counts the acknowledgements back down, and SettingsPending reads the counts.
 */
#include "link/rfc2217_client.h"

namespace {

// Com port commands; the server acknowledges command c with c + 100.
constexpr uint8_t kSetBaudRate = 1, kSetDataSize = 2, kSetParity = 3, kSetStopSize = 4, kPurgeData = 12;
constexpr uint8_t kServerOffset = 100;
constexpr uint8_t kPurgeReceived = 1;  // the server's buffer of what its port received

// A subnegotiation longer than this is not one of the option's: it is read to its
// end and dropped.
constexpr std::size_t kLongestSubnegotiation = 64;

// Frames one com port command as IAC SB 44, the command, the value, then IAC SE; the value goes
// through AppendData, so a 0xFF byte in it, such as one of a rate's bytes, cannot end the frame
// early.
void AppendSubnegotiation(std::vector<uint8_t>& send, uint8_t command, const std::vector<uint8_t>& value) {
  send.insert(send.end(), {Rfc2217Client::kIac, Rfc2217Client::kSb, Rfc2217Client::kComPortOption, command});
  Rfc2217Client::AppendData(value, send);
  send.insert(send.end(), {Rfc2217Client::kIac, Rfc2217Client::kSe});
}

}  // namespace

// WantNo reads as refused once we asked, since the option is on its way to off; Yes and WantYes
// read the same whether or not we asked.
Rfc2217Client::Agreement Rfc2217Client::Of(Q q, bool asked) {
  switch (q) {
    case Q::Yes: return Agreement::Agreed;
    case Q::WantYes: return Agreement::Asked;
    default: return asked ? Agreement::Refused : Agreement::NotAsked;
  }
}

// Binary, the com port option and no go-aheads on our side; binary and no go-aheads
// on the server's. Echo least of all: the server would send our requests back.
bool Rfc2217Client::WeOffer(uint8_t option) {
  return option == kBinary || option == kComPortOption || option == kSuppressGoAhead;
}
bool Rfc2217Client::WeAccept(uint8_t option) { return option == kBinary || option == kSuppressGoAhead; }

// The asked flags are set first so that Of can tell a refusal from an option never raised. The
// server's side of the com port option is never asked for.
void Rfc2217Client::Start(std::vector<uint8_t>& send) {
  askedBinary_ = true;
  askedComPort_ = true;
  Ask(kWill, kBinary, send);
  Ask(kDo, kBinary, send);
  Ask(kWill, kComPortOption, send);
}

// A request goes out only from No, so asking twice, or asking while an answer is awaited, adds
// nothing to send.
void Rfc2217Client::Ask(uint8_t verb, uint8_t option, std::vector<uint8_t>& send) {
  Q& q = verb == kWill ? us_[option] : him_[option];
  if (q != Q::No) return;
  q = Q::WantYes;
  send.insert(send.end(), {kIac, verb, option});
}

void Rfc2217Client::AppendData(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& send) {
  for (uint8_t b : bytes) {
    send.push_back(b);
    if (b == kIac) send.push_back(kIac);
  }
}

void Rfc2217Client::Receive(const uint8_t* bytes, std::size_t count, std::vector<uint8_t>& data,
                            std::vector<uint8_t>& send) {
  bytesReceived_ += count;
  for (std::size_t i = 0; i < count; ++i) {
    const uint8_t b = bytes[i];
    switch (state_) {
      case State::Data:
        if (b == kIac) {
          state_ = State::Iac;
        } else {
          data.push_back(b);
        }
        break;
      case State::Iac:
        state_ = State::Data;
        if (b == kIac) {
          data.push_back(b);
        } else if (b >= kWill && b <= kDont) {
          verb_ = b;
          state_ = State::Verb;
        } else if (b == kSb) {
          state_ = State::Sb;
        }
        // Any other command (NOP, GA, a data mark, a stray SE) carries nothing here.
        break;
      case State::Verb:
        state_ = State::Data;
        ++optionCommands_;
        Command(verb_, b, send);
        break;
      case State::Sb:
        sbOption_ = b;
        sb_.clear();
        state_ = State::SbData;
        break;
      case State::SbData:
        if (b == kIac) {
          state_ = State::SbIac;
        } else if (sb_.size() <= kLongestSubnegotiation) {
          sb_.push_back(b);
        }
        break;
      case State::SbIac:
        if (b == kIac) {
          if (sb_.size() <= kLongestSubnegotiation) sb_.push_back(b);
          state_ = State::SbData;
        } else if (b == kSe) {
          Subnegotiation();
          state_ = State::Data;
        } else {
          // Any other command ends the subnegotiation unfinished and is read as the
          // command it is.
          state_ = State::Iac;
          // Stepping back makes the loop read this byte again in the Iac state; at i of 0 the
          // unsigned index wraps, and the loop's increment brings it back to 0.
          --i;
        }
        break;
    }
  }
}

void Rfc2217Client::Command(uint8_t verb, uint8_t option, std::vector<uint8_t>& send) {
  // DO and DONT speak of our side, WILL and WONT of the server's; yes and no are the replies that
  // fit that side.
  const bool offer = verb == kDo || verb == kDont;  // about our side
  Q& q = offer ? us_[option] : him_[option];
  const bool wanted = offer ? WeOffer(option) : WeAccept(option);
  const uint8_t yes = offer ? kWill : kDo, no = offer ? kWont : kDont;
  const bool positive = verb == kWill || verb == kDo;
  const bool wasComPortAgreed = us_[kComPortOption] == Q::Yes;
  if (positive) {
    // A reply goes out only from No: a WILL or DO that answers our own request, or repeats an
    // agreement, is taken silently, which keeps the two sides from answering each other forever.
    switch (q) {
      case Q::No:
        if (wanted) {
          q = Q::Yes;
          send.insert(send.end(), {kIac, yes, option});
        } else {
          send.insert(send.end(), {kIac, no, option});
        }
        break;
      case Q::WantYes: q = Q::Yes; break;
      case Q::WantNo: q = Q::No; break;
      case Q::Yes: break;
    }
  } else {
    // A refusal is answered only when it turns off an option in force; one that answers our
    // request, or repeats No, is taken silently.
    switch (q) {
      case Q::Yes:
        q = Q::No;
        send.insert(send.end(), {kIac, no, option});
        break;
      case Q::WantYes:
      case Q::WantNo: q = Q::No; break;
      case Q::No: break;
    }
  }
  // Only DO or DONT on the com port option touch the settings. Example: SetLine before agreement
  // holds them; DO 44 then turns WantYes into Yes and the held settings go out in this same call.
  if (option != kComPortOption || !offer) return;
  if (!wasComPortAgreed && us_[kComPortOption] == Q::Yes && settingsHeld_) {
    settingsHeld_ = false;
    SendSettings(send);
  } else if (us_[kComPortOption] != Q::Yes && us_[kComPortOption] != Q::WantYes) {
    // Refused, or withdrawn: nothing asked will be acknowledged.
    settingsHeld_ = false;
    // With the option off no acknowledgement can come, so the counts are cleared; left as they
    // were, SettingsPending would stay true.
    unacknowledged_ = {};
  }
}

void Rfc2217Client::Subnegotiation() {
  // Other options' subnegotiations, empty ones and those Receive marked too long are ignored.
  if (sbOption_ != kComPortOption || sb_.empty() || sb_.size() > kLongestSubnegotiation) return;
  const uint8_t command = sb_[0];
  const std::size_t n = sb_.size() - 1;
  const uint8_t* value = sb_.data() + 1;
  // Each count stops at 0, so an acknowledgement with nothing outstanding leaves it there.
  auto settle = [this](int k) {
    if (unacknowledged_[k] > 0) --unacknowledged_[k];
  };
  switch (command) {
    case kServerOffset + kSetBaudRate:
      // A value too short to carry the setting is ignored and settles nothing.
      if (n < 4) return;
      // Network order: value bytes 00 00 25 80 give 0x2580, which is 9600.
      acknowledged_.Rate = (uint32_t{value[0]} << 24) | (uint32_t{value[1]} << 16) | (uint32_t{value[2]} << 8) | value[3];
      settle(0);
      break;
    case kServerOffset + kSetDataSize:
      if (n < 1) return;
      acknowledged_.DataBits = value[0];
      settle(1);
      break;
    case kServerOffset + kSetParity:
      if (n < 1) return;
      acknowledged_.Parity = value[0];
      settle(2);
      break;
    case kServerOffset + kSetStopSize:
      if (n < 1) return;
      acknowledged_.StopBits = value[0];
      settle(3);
      break;
    default:
      // A purge's acknowledgement, notifications of the line and modem state, the
      // signature: nothing waits for them.
      break;
  }
}

bool Rfc2217Client::NegotiationDone() const {
  auto settled = [](Agreement a) { return a == Agreement::Agreed || a == Agreement::Refused; };
  // A refusal of binary in either direction settles that part at once; otherwise both directions
  // must be agreed or refused. The com port option must be settled in every case.
  const bool binaryRefused = BinaryToServer() == Agreement::Refused || BinaryFromServer() == Agreement::Refused;
  return (binaryRefused || (settled(BinaryToServer()) && settled(BinaryFromServer()))) &&
         settled(ComPortOption());
}

bool Rfc2217Client::SettingsPending() const {
  if (settingsHeld_) return true;
  for (int n : unacknowledged_)
    if (n > 0) return true;
  return false;
}

void Rfc2217Client::SetLine(const ComPortSettings& settings, std::vector<uint8_t>& send) {
  asked_ = settings;
  const Agreement option = ComPortOption();
  if (option == Agreement::Agreed) {
    SendSettings(send);
  } else if (option != Agreement::Refused) {
    settingsHeld_ = true;
  }
}

// What the port received at the old settings is of no use at the new ones.
void Rfc2217Client::SendSettings(std::vector<uint8_t>& send) {
  // The purge is appended first, so in send it comes before the new settings.
  Purge(send);
  const uint32_t r = asked_.Rate;
  AppendSubnegotiation(send, kSetBaudRate,
                       {static_cast<uint8_t>(r >> 24), static_cast<uint8_t>(r >> 16), static_cast<uint8_t>(r >> 8),
                        static_cast<uint8_t>(r)});
  AppendSubnegotiation(send, kSetDataSize, {asked_.DataBits});
  AppendSubnegotiation(send, kSetParity, {asked_.Parity});
  AppendSubnegotiation(send, kSetStopSize, {asked_.StopBits});
  // One count per setting for each send: two SetLine calls before any acknowledgement need two
  // acknowledgements of each setting.
  for (int& n : unacknowledged_) ++n;
}

void Rfc2217Client::Purge(std::vector<uint8_t>& send) {
  // Before agreement the purge is simply skipped; it is not held as settings are.
  if (ComPortOption() != Agreement::Agreed) return;
  AppendSubnegotiation(send, kPurgeData, {kPurgeReceived});
}
