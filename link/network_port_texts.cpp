/*
 * Builds each message shown for network ports. Every function translates one fixed sentence
 * through Tr and then fills its %1 to %9 placeholders with FillText, turning numbers into text
 * with to_string. Because the fill happens after translation, a translation may place the
 * placeholders in any order.
 */
#include "link/network_port_texts.h"

#include <vector>

#include "shell/translation.h"

// Makes one pass from left to right, so a value that itself contains "%1" is copied as it is and
// not filled again. "%0", a '%' before a non-digit, or a number beyond the argument count stay
// literal. For example, "%3 of %1" with {a, b, c} gives "c of a".
std::string FillText(const std::string& text, std::initializer_list<std::string> args) {
  const std::vector<std::string> values(args);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // At the end of the text, next is '\0', so a trailing '%' is copied.
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (text[i] == '%' && next >= '1' && next <= '9' && static_cast<std::size_t>(next - '1') < values.size()) {
      out += values[static_cast<std::size_t>(next - '1')];
      // Skips the placeholder digit that was just replaced.
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

namespace {
std::string N(int n) { return std::to_string(n); }
}  // namespace

std::string UnknownSchemeText(const std::string& name, const std::string& scheme) {
  return FillText(Tr("Link", "端口“%1”的类型“%2”不受支持：网络端口须写作 socket://主机:端口 或 rfc2217://主机:端口"),
                  {name, scheme});
}

std::string BadHostText(const std::string& name) {
  return FillText(
      Tr("Link", "端口“%1”的主机无效：须为主机名、IPv4 地址或方括号中的 IPv6 地址，如 rfc2217://[::1]:4001"), {name});
}

std::string BadPortNumberText(const std::string& name) {
  return FillText(Tr("Link", "端口“%1”的端口号无效：须在主机之后写“:端口号”，端口号为 1 到 65535 的整数"), {name});
}

std::string HostNotFoundText(const std::string& name, const std::string& host) {
  return FillText(Tr("Link", "无法连接 %1：找不到主机“%2”"), {name, host});
}

std::string ConnectionRefusedText(const std::string& name) {
  return FillText(Tr("Link", "无法连接 %1：连接被拒绝（该端口上没有串口服务器在监听）"), {name});
}

std::string ConnectTookTooLongText(const std::string& name, int seconds) {
  return FillText(Tr("Link", "无法连接 %1：%2 秒内未能建立连接"), {name, N(seconds)});
}

std::string ConnectFailedText(const std::string& name, const std::string& why) {
  return FillText(Tr("Link", "无法连接 %1：%2"), {name, why});
}

std::string ConnectionLostText(const std::string& name) {
  return FillText(Tr("Link", "与 %1 的连接已断开；下一条命令将重新连接"), {name});
}

std::string ConnectionLostEndedText(const std::string& name) {
  return FillText(Tr("Link", "与 %1 的连接已断开"), {name});
}

std::string SendBacklogText(const std::string& name, int kib) {
  return FillText(Tr("Link", "%1 不再接收本工具发出的数据（待发送的已超过 %2 KiB），已断开"), {name, N(kib)});
}

// The sentence places %3, the option count, before %2, the backlog size. The fill goes by number,
// so the argument order stays name, kib, optionCommands.
std::string OptionFloodBacklogText(const std::string& name, int kib, const std::string& optionCommands) {
  return FillText(
      Tr("Link", "%1 接连发来 %3 条 Telnet 选项请求，却不接收本工具对它们的应答（待发送的已超过 %2 KiB），已断开"),
      {name, N(kib), optionCommands});
}

std::string NotConnectedText(const std::string& name) { return FillText(Tr("Link", "%1 未连接，无法发送"), {name}); }

// The round trip arrives already formatted as text and is placed as it is.
std::string ConnectedText(const std::string& name, const std::string& roundTripMs) {
  return FillText(Tr("Link", "已连接 %1，网络往返 %2 毫秒（应答超时相应延长）"), {name, roundTripMs});
}

std::string NeverNegotiatedText(const std::string& name, int seconds) {
  return FillText(Tr("Link", "%1 在 %2 秒内未完成 RFC 2217 协商，已断开：服务器接受了连接却不应答"),
                  {name, N(seconds)});
}

std::string ComPortUnansweredText(const std::string& name, int seconds) {
  return FillText(Tr("Link",
                     "%1 在 %2 秒内未回答 RFC 2217 串口控制选项（COM-PORT-OPTION）的请求，已断开："
                     "服务器同意了二进制传输，但对串口控制不置可否"),
                  {name, N(seconds)});
}

std::string OptionFloodText(const std::string& name, int seconds, const std::string& optionCommands) {
  return FillText(Tr("Link", "%1 在 %2 秒内接连发来 %3 条 Telnet 选项请求，却未完成 RFC 2217 协商，已断开"),
                  {name, N(seconds), optionCommands});
}

std::string BinaryUnansweredText(const std::string& name, int seconds) {
  return FillText(Tr("Link", "%1 在 %2 秒内未回答二进制传输的请求，未完成 RFC 2217 协商，已断开"), {name, N(seconds)});
}

std::string BinaryRefusedText(const std::string& name) {
  return FillText(Tr("Link", "%1 拒绝二进制传输，无法原样传送帧，已断开"), {name});
}

std::string ComPortRefusedGoingOnText(const std::string& name, int rate) {
  return FillText(
      Tr("Link", "%1 不支持 RFC 2217 串口控制，无法设置线路速率：按 socket:// 通讯，服务器端口须已是 %2 bit/s"),
      {name, N(rate)});
}

std::string ComPortRefusedRateText(const std::string& name, int wanted, int running) {
  return FillText(Tr("Link", "%1 不支持 RFC 2217 串口控制，无法把线路速率改为 %2 bit/s（连接按 %3 bit/s 通讯）"),
                  {name, N(wanted), N(running)});
}

// As above, %3 (the seconds) comes before %2 (the settings) in the sentence, while the arguments
// keep their order.
std::string SettingNotAcknowledgedText(const std::string& name, const std::string& settings, int seconds) {
  return FillText(Tr("Link", "%1 在 %3 秒内未确认线路设置“%2”，已断开"), {name, settings, N(seconds)});
}

std::string SettingRefusedText(const std::string& name, const std::string& wanted, const std::string& set) {
  return FillText(Tr("Link", "%1 未接受线路设置“%2”（服务器端口设为“%3”），已断开"), {name, wanted, set});
}

std::string BadLineSettingsText(const std::string& name, const std::string& settings) {
  return FillText(Tr("Link", "%1 不接受线路设置“%2”：格式应为“速率,N,8,1”"), {name, settings});
}

std::string WideScanOneRateText(const std::string& rate) {
  return FillText(Tr("Link", "socket:// 端口的线路速率由服务器设定，本工具无法更改：只按当前速率 %1 扫描"), {rate});
}

// Has no placeholders, so the translation is returned without filling.
std::string CliRateAllOverSocketText() {
  return Tr("Link",
            "--rate all 不适用于 socket:// 端口：线路速率由服务器设定，请用 --rate 给出服务器端口的速率，"
            "或改用 rfc2217://");
}

std::string CliNewRateOverSocketText() {
  return Tr("Link",
            "--new-rate 不适用于 socket:// 端口：线路速率由服务器设定，模块改到新速率后无法再经此端口访问；"
            "请改用 rfc2217://");
}

// Puts `why`, which is itself a finished message such as the parser's reason, after the option
// name.
std::string CliBadPortText(const std::string& why) { return FillText(Tr("Link", "--port：%1"), {why}); }
