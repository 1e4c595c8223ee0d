#pragma once
#include <optional>
#include <string>

// A line reached through a network serial server, named as serial tools name it:
//   socket://HOST:PORT   the line's bytes as they are, over one TCP connection
//   rfc2217://HOST:PORT  Telnet with the com port control option of RFC 2217, which
//                        also sets the server's port (rate, data bits, parity, stop bits)
// HOST is a host name, an IPv4 address or an IPv6 address in brackets ([::1]).
enum class NetworkPortKind { Socket, Rfc2217 };

struct NetworkPortName {
  NetworkPortKind Kind = NetworkPortKind::Socket;
  std::string Host;  // an IPv6 address without its brackets
  int Port = 0;
};

// Whether a port name is meant for the network: it begins with a scheme and "://".
// Such a name is never taken for a device, even when it is not a valid one.
bool NamesNetworkPort(const std::string& name);

// The parts of a network port name; empty when the scheme, the host or the port
// number is not valid, with why in `why`, in the window's words.
std::optional<NetworkPortName> ParseNetworkPortName(const std::string& name, std::string& why);

// Whether a name is a valid socket:// port name: the line's rate is the server's.
bool NamesSocketPort(const std::string& name);
