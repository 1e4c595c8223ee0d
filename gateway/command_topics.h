#pragma once
#include <optional>
#include <string>
#include <variant>

#include "gateway/mqtt_mapping.h"

// Commands that come in on the line's topics, as Home Assistant or a person sends them:
//   PREFIX/LINE/ADDR/do/0..11/set   ON or OFF
//   PREFIX/LINE/ADDR/v/1..16/set    ON or OFF
//   PREFIX/LINE/ADDR/mode/set       run or debug
// Parameter writes are not offered. A payload is read without regard to case or the
// blanks around it; anything else is refused with the reason, published on
// PREFIX/LINE/ADDR/result, and changes nothing.

enum class CommandTarget { Output, VBit, Mode };

struct GatewayCommand {
  int address = 0;
  CommandTarget target = CommandTarget::Output;
  int index = 0;     // DOout index 0..11, V bit 1..16; 0 for the mode
  bool on = false;   // the mode: on is debug
  bool operator==(const GatewayCommand&) const = default;
};

struct CommandRefusal {
  std::string resultTopic;  // PREFIX/LINE/ADDR/result
  std::string reason;
};

// The topic filters that bring every command of the line.
std::vector<std::string> CommandFilters(const GatewayConfig& config);

// A message received: a command, a refusal to answer, or nothing (not a command
// topic of this line, or one of a station that no module of the line has).
using CommandParse = std::variant<std::monostate, GatewayCommand, CommandRefusal>;
CommandParse ParseCommand(const GatewayConfig& config, const std::string& topic, const std::string& payload);

// The answer on PREFIX/LINE/ADDR/result: "ok" or the reason (not retained).
MqttMessage ResultMessage(const GatewayConfig& config, int address, const std::string& reasonOrEmpty);
// The reason for a command of a module that does not answer.
std::string OfflineReason(int address);
// The reason for a command that finds `waiting` commands queued before it, the most the
// gateway keeps: a sender that floods is refused, the line's poll goes on.
constexpr int kMostWaitingCommands = 64;
std::string BusyReason(int waiting);
// The command as a topic suffix and payload, for a log line: "do/3/set ON".
std::string CommandText(const GatewayCommand& command);
