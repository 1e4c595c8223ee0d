// Network port names as a user types them: what is taken, and what is refused
// before anything connects, with the text that says which part is wrong.
#include <gtest/gtest.h>

#include <string>

#include "link/network_port_name.h"
#include "link/network_port_texts.h"

namespace {

// Both schemes are taken, and the scheme is matched without regard to case ("RFC2217"). A
// bracketed IPv6 host, zone included, comes back without its brackets. Ports from 1 to 65535 are
// accepted.
TEST(NetworkPortName, TakesBothKindsAndEveryFormOfHost) {
  struct Case {
    const char* name;
    NetworkPortKind kind;
    const char* host;
    int port;
  } cases[] = {
      {"socket://127.0.0.1:4001", NetworkPortKind::Socket, "127.0.0.1", 4001},
      {"rfc2217://127.0.0.1:4002", NetworkPortKind::Rfc2217, "127.0.0.1", 4002},
      {"RFC2217://cabinet-3.plant.example:1", NetworkPortKind::Rfc2217, "cabinet-3.plant.example", 1},
      {"socket://localhost:65535", NetworkPortKind::Socket, "localhost", 65535},
      {"socket://[::1]:4001", NetworkPortKind::Socket, "::1", 4001},
      {"rfc2217://[fe80::1%eth0]:4001", NetworkPortKind::Rfc2217, "fe80::1%eth0", 4001},
      {"rfc2217://[2001:db8:0:0:0:0:2:1]:7", NetworkPortKind::Rfc2217, "2001:db8:0:0:0:0:2:1", 7},
      {"socket://[::ffff:192.0.2.1]:80", NetworkPortKind::Socket, "::ffff:192.0.2.1", 80},
      {"socket://box_7:4001", NetworkPortKind::Socket, "box_7", 4001},
  };
  for (const Case& c : cases) {
    std::string why;
    // NamesNetworkPort only recognises the name's form; ParseNetworkPortName then checks it and
    // fills Kind, Host and Port.
    EXPECT_TRUE(NamesNetworkPort(c.name)) << c.name;
    const auto parsed = ParseNetworkPortName(c.name, why);
    ASSERT_TRUE(parsed.has_value()) << c.name << ": " << why;
    EXPECT_EQ(parsed->Kind, c.kind) << c.name;
    EXPECT_EQ(parsed->Host, c.host) << c.name;
    EXPECT_EQ(parsed->Port, c.port) << c.name;
  }
}

// Each of these names still counts as a network name, yet parsing fails, and the reason is built
// from the whole name as typed. For example, 300 is out of range for an IPv4 octet, an IPv6 host
// without brackets is refused, and a port of 0, 65536, or one with a sign, path or query is
// refused.
TEST(NetworkPortName, RefusesABadSchemeHostOrPortNumberWithTheReason) {
  struct Case {
    const char* name;
    std::string why;
  } cases[] = {
      {"tcp://127.0.0.1:4001", UnknownSchemeText("tcp://127.0.0.1:4001", "tcp")},
      {"telnet://host:23", UnknownSchemeText("telnet://host:23", "telnet")},
      {"socket://:4001", BadHostText("socket://:4001")},
      {"socket://bad host:4001", BadHostText("socket://bad host:4001")},
      {"socket://-box:4001", BadHostText("socket://-box:4001")},
      {"socket://a..b:4001", BadHostText("socket://a..b:4001")},
      {"socket://300.1.1.1:4001", BadHostText("socket://300.1.1.1:4001")},
      {"socket://::1:4001", BadHostText("socket://::1:4001")},
      {"socket://[::1:4001", BadHostText("socket://[::1:4001")},
      {"socket://[1::2::3]:4001", BadHostText("socket://[1::2::3]:4001")},
      {"socket://[12345::1]:4001", BadHostText("socket://[12345::1]:4001")},
      {"socket://127.0.0.1", BadPortNumberText("socket://127.0.0.1")},
      {"socket://127.0.0.1:", BadPortNumberText("socket://127.0.0.1:")},
      {"socket://127.0.0.1:0", BadPortNumberText("socket://127.0.0.1:0")},
      {"socket://127.0.0.1:65536", BadPortNumberText("socket://127.0.0.1:65536")},
      {"socket://127.0.0.1:+80", BadPortNumberText("socket://127.0.0.1:+80")},
      {"socket://127.0.0.1:80/x", BadPortNumberText("socket://127.0.0.1:80/x")},
      {"socket://127.0.0.1:80?logging=debug", BadPortNumberText("socket://127.0.0.1:80?logging=debug")},
      {"socket://[::1]", BadPortNumberText("socket://[::1]")},
      {"socket://[::1]4001", BadPortNumberText("socket://[::1]4001")},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_TRUE(NamesNetworkPort(c.name)) << c.name;
    EXPECT_FALSE(ParseNetworkPortName(c.name, why).has_value()) << c.name;
    EXPECT_EQ(why, c.why) << c.name;
  }
}

TEST(NetworkPortName, DevicesAndPathsAreNotNetworkNames) {
  for (const char* name : {"COM1", "ttyUSB0", "/dev/ttyUSB0", "/tmp/line", "socket:/x:1", "./socket://x:1", ""})
    EXPECT_FALSE(NamesNetworkPort(name)) << name;
  EXPECT_TRUE(NamesSocketPort("socket://10.0.0.2:4001"));
  EXPECT_FALSE(NamesSocketPort("rfc2217://10.0.0.2:4001"));
  EXPECT_FALSE(NamesSocketPort("socket://10.0.0.2"));
}

TEST(NetworkPortTexts, EachPlaceholderIsFilledWholeInItsPlace) {
  // FillText fills every %1 and %2, each as many times as it occurs. %3, which has no argument,
  // and the lone % in "100%" are left as written.
  EXPECT_EQ(FillText("%2 在 %1 之后，%1 再次；%3 与 100% 不变", {"甲", "乙"}), "乙 在 甲 之后，甲 再次；%3 与 100% 不变");
  EXPECT_EQ(SettingNotAcknowledgedText("rfc2217://h:1", "19200,N,8,1", 3),
            "rfc2217://h:1 在 3 秒内未确认线路设置“19200,N,8,1”，已断开");
}

}  // namespace
