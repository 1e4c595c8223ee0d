#pragma once
#include <string>

// Every text a network port shows, in one place: each sentence that carries a name or
// a number is one text with placeholders (%1, %2, ...), translated, then filled in whole,
// so that a translation may order its words freely.

// Replaces %1, %2, ... (up to %9) by the arguments in order.
std::string FillText(const std::string& text, std::initializer_list<std::string> args);

// A port name refused before anything connects.
std::string UnknownSchemeText(const std::string& name, const std::string& scheme);
std::string BadHostText(const std::string& name);
std::string BadPortNumberText(const std::string& name);

// The connection.
std::string HostNotFoundText(const std::string& name, const std::string& host);
std::string ConnectionRefusedText(const std::string& name);
std::string ConnectTookTooLongText(const std::string& name, int seconds);
std::string ConnectFailedText(const std::string& name, const std::string& why);
std::string ConnectionLostText(const std::string& name);
// The same where nothing will connect again (korvex88-cli's one command ends with it).
std::string ConnectionLostEndedText(const std::string& name);
// The server reads too little of what is sent it: past `kib` KiB waiting to go, the
// connection is dropped. `optionCommands` of the server's option requests came, each
// answered; many of them name a flood as the cause.
std::string SendBacklogText(const std::string& name, int kib);
std::string OptionFloodBacklogText(const std::string& name, int kib, const std::string& optionCommands);
std::string NotConnectedText(const std::string& name);
std::string ConnectedText(const std::string& name, const std::string& roundTripMs);

// Telnet and the com port control option.
// The negotiation unfinished within `seconds`: the server said nothing at all; it
// answered binary but never the com port option; it sent option requests without
// end; it said something but never answered binary.
std::string NeverNegotiatedText(const std::string& name, int seconds);
std::string ComPortUnansweredText(const std::string& name, int seconds);
std::string OptionFloodText(const std::string& name, int seconds, const std::string& optionCommands);
std::string BinaryUnansweredText(const std::string& name, int seconds);
std::string BinaryRefusedText(const std::string& name);
std::string ComPortRefusedGoingOnText(const std::string& name, int rate);
std::string ComPortRefusedRateText(const std::string& name, int wanted, int running);
std::string SettingNotAcknowledgedText(const std::string& name, const std::string& settings, int seconds);
std::string SettingRefusedText(const std::string& name, const std::string& wanted, const std::string& set);
std::string BadLineSettingsText(const std::string& name, const std::string& settings);

// Where a socket:// port cannot follow a change of rate.
std::string WideScanOneRateText(const std::string& rate);
std::string CliRateAllOverSocketText();
std::string CliNewRateOverSocketText();
std::string CliBadPortText(const std::string& why);
