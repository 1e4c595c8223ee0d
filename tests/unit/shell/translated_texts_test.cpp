/*
 * Installs a translation table whose English sentences reorder the placeholders, builds each
 * composed status text through the code that really produces it, and compares the result with the
 * expected English. A text glued from pieces, or filled before lookup, would show Chinese or the
 * wrong order. SetUp installs the translator and TearDown removes it. Each case's lambda prepares
 * its own state on the fixture's t and services.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "link/command_queue.h"
#include "link/link_health.h"
#include "link/module_scan.h"
#include "link/network_port_texts.h"
#include "link/scan_plan.h"
#include "link/scan_progress.h"
#include "shell/sys_param.h"
#include "shell/events.h"
#include "shell/startup.h"
#include "shell/translation.h"
#include "tests/support/table_translator.h"
#include "tests/support/tool_fixture.h"
#include "traffic/traffic_meaning.h"

namespace {

// A translation whose sentences put the numbers and names in another order than the
// Chinese: a text glued from pieces, or filled before it was translated, comes out
// with Chinese in it or its parts in the Chinese order.
const TranslationTable kWords = {
    {{"Scan", "正在探测：地址 %1，%2，%3 bit/s；已找到 %n 个模块；剩余约 %4"},
     "%4 left, %n found; probing %2 at address %1, %3 bit/s"},
    {{"Scan", "%1分%2秒"}, "%2s past %1m"},
    {{"Scan", "扫描已停止：%1；找到 %n 个模块，用时 %2"}, "After %2 with %n found, the scan stopped: %1"},
    {{"Link", "无应答：自 %1 起连续超时 %n 次"}, "%n time-outs in a row since %1"},
    {{"Link", "%1 在 %3 秒内未确认线路设置“%2”，已断开"}, "%3 s without %1 confirming %2: disconnected"},
    {{"Params", "修改模块参数失败：模块 %1 拒绝写入，异常代码 %2（%3）"}, "Refused (%3, code %2) by module %1"},
    {{"Params", "修改模块参数"}, "Parameter write"},
    {{"Shell", "%1年%2月%3日    %4:%5:%6"}, "%4:%5:%6 on %3/%2/%1"},
};

// This has the signature SetTranslator takes. It ignores the disambiguation and looks up context,
// source and count in kWords.
std::string Translate(const char* context, const char* source, const char*, int n) {
  return TranslateBy(kWords, context, source, n);
}

class TranslatedTexts : public ToolTest {
 protected:
  void SetUp() override { SetTranslator(Translate); }
  // Resetting to an empty translator lets later tests see source texts again.
  void TearDown() override { SetTranslator({}); }
};

TEST_F(TranslatedTexts, ComposedTextsComeOutInTheTranslationsOrder) {
  const struct {
    const char* what;
    std::function<std::string()> make;
    std::string expected;
  } cases[] = {
      {"a probe of the scan",
       [&] {
         InitialComboBox(t);
         t.Form1.ComPort.Select(0);
         t.Form1.CommRate.Select(3);
         Command2_Click(t);
         // Three ticks reach the ASCII probe of address 1. The remaining time passes through the
         // "%1分%2秒" entry before filling %4.
         for (int tick = 0; tick < 3; ++tick) ScanModTimer_Timer(t);  // the ASCII probe of address 1
         return t.ScanProgress.Text;
       },
       "42s past 1m left, 0 found; probing ASCII at address 1, 9600 bit/s"},
      {"a scan that lost its port",
       [&] {
         InitialComboBox(t);
         t.Form1.CommRate.Select(3);
         services.monotonic = 1000;
         BeginScanProgress(t, ClassicScanPlan(3), false);
         // Start and end are 65000 ms apart, which is 65 s, and the "%1分%2秒" entry renders that as
         // "05s past 1m".
         services.monotonic = 1000 + 65000;
         EndScanProgress(t, ScanEnd::PortLost, "port gone");
         return t.ScanProgress.Text;
       },
       "After 05s past 1m with 0 found, the scan stopped: port gone"},
      {"a silent module",
       [&] {
         LinkStateRecord link;
         link.Watching = true;
         // Three time-outs fill %n with 3; the time in %1 comes from services.wall.
         for (int i = 0; i < 3; ++i) link.Module.TimedOut(services.wall);
         return LinkStateText(link);
       },
       "3 time-outs in a row since 08:05:03"},
      {"a line setting a server left unconfirmed",
       [] { return SettingNotAcknowledgedText("rfc2217://box:4001", "9600,N,8,1", 5); },
       "5 s without rfc2217://box:4001 confirming 9600,N,8,1: disconnected"},
      {"a parameter write the module refused",
       [&] {
         t.ParamWrite.Pending = true;
         t.ParamWrite.Station = 7;
         // The reply carries station 7, function 0x90 and exception code 2. The expected name
         // comes from ExceptionName(2), so this case does not fix its wording. The alert title
         // uses the "修改模块参数" entry.
         ParamWriteSettled(t, {7, 0x90, 2}, true);
         return t.Kept.Text + " | " + t.Kept.AlertTitle;
       },
       "Refused (" + ExceptionName(2) + ", code 2) by module 7 | Parameter write"},
      {"the clock", [] { return ClockText({2026, 1, 2, 3, 4, 5}); }, "03:04:05 on 02/01/2026"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.make(), c.expected) << c.what;
}

}  // namespace
