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
std::string NotConnectedText(const std::string& name);
std::string ConnectedText(const std::string& name, const std::string& roundTripMs);

// Telnet and the com port control option.
std::string NeverNegotiatedText(const std::string& name, int seconds);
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
