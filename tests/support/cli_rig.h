#pragma once
// korvex88-cli's session on the tool's records with a fake port: the test plays the
// module (it puts the reply on the port and raises the receive event) and the timers
// (it fires a tick by calling its handler). Nothing waits.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_args.h"
#include "cli/cli_session.h"
#include "tests/support/cli_words.h"
#include "tests/support/fake_port.h"
#include "tests/support/fake_services.h"
#include "tests/support/module_wire.h"

using Bytes = std::vector<uint8_t>;

inline Bytes B(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

// The parameter block of a module at address 1, 9600 bit/s, serial 300, made
// 2006-09-15 08:05:03, running.
inline const Bytes kBlock = B({0x00, 0x01, 0x03, 0x00, 0x00, 0x01, 0x2C, 0x07, 0xD6, 0x09, 0x0F, 0x08, 0x05, 0x03});

inline Bytes Pdu(std::initializer_list<int> head, const Bytes& tail = {}) {
  Bytes pdu = B(head);
  pdu.insert(pdu.end(), tail.begin(), tail.end());
  return pdu;
}

// A tool over a fake port with the traffic record korvex88-cli judges by, and its output.
class CliRig {
 public:
  FakePort port;
  FakeServices services;
  LineMaster master{port, services};
  TrafficRecord traffic{services, 64};
  std::ostringstream out, err;
  std::unique_ptr<CliOutput> output;
  std::unique_ptr<CliSession> session;
  bool ascii = false;
  bool terminal = false;  // standard input is a terminal a confirmation is asked on

  CliRig() { master.Observer = &traffic; }
  virtual ~CliRig() = default;

  // Checks the words as korvex88-cli would and begins the command.
  void Command(const std::string& command, const std::vector<std::string>& rest) {
    const CliArgs a = Args(command, rest);
    CliRequest request;
    std::string error;
    ASSERT_TRUE(CheckCliArgs(a, request, error)) << error;
    ascii = request.ascii;
    request.interactive = terminal;
    output = std::make_unique<CliOutput>(out, err, request.json, false);
    session = std::make_unique<CliSession>(master, services, traffic, request, *output);
    session->Begin();
  }

  void Tick(const std::string& name) {
    for (const CliTimer& timer : session->Timers()) {
      if (name != timer.name) continue;
      ASSERT_TRUE(timer.record->Enabled) << name << " is not running";
      timer.tick();
      return;
    }
    FAIL() << "no timer " << name;
  }
  int Interval(const std::string& name) {
    for (const CliTimer& timer : session->Timers())
      if (name == timer.name) return timer.record->Interval;
    return -1;
  }
  bool Running(const std::string& name) {
    for (const CliTimer& timer : session->Timers())
      if (name == timer.name) return timer.record->Enabled;
    return false;
  }

  // The module's reply, framed as the slot is: the receive event runs once it reaches
  // the threshold, as the port raises it; a shorter reply waits for the time-out.
  void Reply(const Bytes& pdu) { Deliver(ascii ? WireAscii(pdu) : WireRtu(pdu)); }
  void Deliver(const Bytes& wire) {
    port.waiting = wire;
    if (static_cast<int>(wire.size()) >= port.threshold) session->Comm();
  }
  // The exchange after the gap begins.
  void Next() { Tick("next"); }

  Bytes Sent(std::size_t i) const { return port.written.at(i); }
  std::string SentText(std::size_t i) const {
    const Bytes& b = port.written.at(i);
    return {b.begin(), b.end()};
  }
  std::string Out() const { return out.str(); }
  std::string Err() const { return err.str(); }
  std::vector<nlohmann::json> JsonLines() const {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }
};

