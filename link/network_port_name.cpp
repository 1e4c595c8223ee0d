#include "link/network_port_name.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "link/network_port_texts.h"
#include "shell/number_text.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// "scheme://": a letter, then letters, digits, '+', '-' or '.'. Its length, or 0.
std::size_t SchemeLength(const std::string& name) {
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return 0;
  std::size_t i = 1;
  while (i < name.size() && (IsAlnum(name[i]) || name[i] == '+' || name[i] == '-' || name[i] == '.')) ++i;
  return name.compare(i, 3, "://") == 0 ? i : 0;
}

std::vector<std::string> Split(const std::string& s, char at) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t to = s.find(at, from);
    // Empty pieces are kept: "1..2" gives {"1", "", "2"} and "" gives {""}. The address checks
    // rely on this to refuse doubled or trailing separators.
    parts.push_back(s.substr(from, to == std::string::npos ? std::string::npos : to - from));
    if (to == std::string::npos) return parts;
    from = to + 1;
  }
}

bool IsIpv4(const std::string& s) {
  const auto parts = Split(s, '.');
  if (parts.size() != 4) return false;
  for (const std::string& p : parts)
    if (p.empty() || p.size() > 3 || !std::all_of(p.begin(), p.end(), IsDigit) || std::stoi(p) > 255) return false;
  return true;
}

// Eight groups of up to four hexadecimal digits, "::" standing once for one or more
// groups of zeros, the last two groups possibly written as an IPv4 address; a zone
// ("%eth0") may follow.
bool IsIpv6(std::string s) {
  const std::size_t zone = s.find('%');
  if (zone != std::string::npos) {
    const std::string id = s.substr(zone + 1);
    if (id.empty() || !std::all_of(id.begin(), id.end(), [](char c) { return IsAlnum(c) || c == '.' || c == '_' || c == '-'; }))
      return false;
    // The zone is checked and cut off first, so the group checks below never see '%'.
    s.resize(zone);
  }
  const std::size_t gap = s.find("::");
  // Searching from gap + 1 also catches ":::". In "a:::b" the second search finds "::" at 2, and
  // the name is refused.
  if (gap != std::string::npos && s.find("::", gap + 1) != std::string::npos) return false;
  auto groups = [](const std::string& part, int& count, bool last) {
    if (part.empty()) return true;
    const auto pieces = Split(part, ':');
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const std::string& g = pieces[i];
      // Only the final piece of the text after the gap, or of the whole text, may be a dotted IPv4
      // tail, and it counts as two groups.
      if (last && i + 1 == pieces.size() && g.find('.') != std::string::npos) {
        if (!IsIpv4(g)) return false;
        count += 2;
      } else {
        if (g.empty() || g.size() > 4 || !std::all_of(g.begin(), g.end(), IsHex)) return false;
        ++count;
      }
    }
    return true;
  };
  int count = 0;
  if (gap == std::string::npos) return groups(s, count, true) && count == 8;
  // "::" must stand for at least one zero group, so fewer than eight must be written. "::1" counts
  // 1 and passes, while "fe80::1:2:3:4:5:6:7" counts 8 and is refused.
  return groups(s.substr(0, gap), count, false) && groups(s.substr(gap + 2), count, true) && count < 8;
}

// Labels of letters, digits, '-' and '_' joined by dots, none starting or ending with
// '-'; a name of digits and dots only must be an IPv4 address.
bool IsHostName(std::string s) {
  // One trailing dot, as in a fully qualified name, is dropped before the length limit of 253 is
  // checked.
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s.empty() || s.size() > 253) return false;
  // "1.2.3" is made only of digits and dots, so it goes to the IPv4 check and is refused rather
  // than taken as a host name.
  if (std::all_of(s.begin(), s.end(), [](char c) { return IsDigit(c) || c == '.'; })) return IsIpv4(s);
  for (const std::string& label : Split(s, '.')) {
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    if (!std::all_of(label.begin(), label.end(), [](char c) { return IsAlnum(c) || c == '-' || c == '_'; }))
      return false;
  }
  return true;
}

}  // namespace

bool NamesNetworkPort(const std::string& name) { return SchemeLength(name) > 0; }

std::optional<NetworkPortName> ParseNetworkPortName(const std::string& name, std::string& why) {
  const std::size_t schemeLength = SchemeLength(name);
  // With no scheme, schemeLength is 0 and the empty scheme reaches the unknown-scheme text. That
  // text gets the scheme as typed, not lowered.
  const std::string scheme = Lower(name.substr(0, schemeLength));
  NetworkPortName out;
  if (scheme == "socket") {
    out.Kind = NetworkPortKind::Socket;
  } else if (scheme == "rfc2217") {
    out.Kind = NetworkPortKind::Rfc2217;
  } else {
    why = UnknownSchemeText(name, name.substr(0, schemeLength));
    return std::nullopt;
  }
  // Only a known scheme gets here, so "://" is present and this offset is within the name.
  const std::string rest = name.substr(schemeLength + 3);
  std::string host, port;
  if (!rest.empty() && rest[0] == '[') {
    const std::size_t close = rest.find(']');
    if (close == std::string::npos || !IsIpv6(rest.substr(1, close - 1))) {
      why = BadHostText(name);
      return std::nullopt;
    }
    host = rest.substr(1, close - 1);
    // A ']' must be followed directly by ':'. "[::1]" without a port, or "[::1]x80", is reported
    // as a bad port.
    if (rest.compare(close + 1, 1, ":") != 0) {
      why = BadPortNumberText(name);
      return std::nullopt;
    }
    port = rest.substr(close + 2);
  } else {
    // The last colon splits host from port. Without brackets an IPv6 host keeps a colon and fails
    // IsHostName. With no colon at all, the whole rest is checked as the host first, so a bad host
    // is reported before a missing port.
    const std::size_t colon = rest.rfind(':');
    host = rest.substr(0, colon);
    if (!IsHostName(host)) {
      why = BadHostText(name);
      return std::nullopt;
    }
    if (colon == std::string::npos) {
      why = BadPortNumberText(name);
      return std::nullopt;
    }
    port = rest.substr(colon + 1);
  }
  // The digit check comes first, so a sign or spaces are refused whatever ParseWholeNumber would
  // accept.
  const auto number = std::all_of(port.begin(), port.end(), IsDigit) ? ParseWholeNumber(port, 1, 65535) : std::nullopt;
  if (!number) {
    why = BadPortNumberText(name);
    return std::nullopt;
  }
  out.Host = host;
  out.Port = static_cast<int>(*number);
  return out;
}

bool NamesSocketPort(const std::string& name) {
  std::string why;
  const auto parsed = ParseNetworkPortName(name, why);
  return parsed && parsed->Kind == NetworkPortKind::Socket;
}
