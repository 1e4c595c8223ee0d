// Every bad value a user can type or click into the window, and the one status
// text it gets (an edit that asks for nothing keeps the text there was). Each case starts from a loaded window, prepares the situation in
// which the input is given, and then checks that the input wrote its text and
// changed nothing else: no frame on the port, no record, no other control.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "shell/events.h"
#include "tests/support/fake_port.h"
#include "tests/support/fake_services.h"
#include "tests/support/tool_snapshot.h"

namespace {

// A fake port that refuses what a real one refuses at open: a device that is not
// there, and line settings whose rate is not a positive number.
class RefusingPort : public FakePort {
 public:
  std::string missingDevice;

  bool Open() override {
    if (!missingDevice.empty() && commPortName == missingDevice) {
      error = "无法打开串口 " + missingDevice + "：设备不存在";
      return false;
    }
    const std::string rate = settings.substr(0, settings.find(','));
    const bool digits = !rate.empty() && std::all_of(rate.begin(), rate.end(), [](char c) {
      return c >= '0' && c <= '9';
    });
    if (!digits || std::stoll(rate.substr(0, 9)) == 0) {
      error = "串口不接受线路设置“" + settings + "”";
      return false;
    }
    return FakePort::Open();
  }
};

struct Bench {
  RefusingPort port;
  FakeServices services;
  Tool t{port, services};
};

using Step = std::function<void(Bench&)>;

struct BadInput {
  const char* what;
  Step prepare;                     // brings the window to where the input is given
  Step give;                        // the user's input
  std::optional<std::string> text;  // what the status line then says; none: it keeps its text
  std::set<std::string> mayChange;  // records the input legitimately moves besides Text6
  Step also = nullptr;              // further checks of the moved records
};

void Load(Bench& b) { Form1_Load(b.t); }

// Polling address 1 from a typed address, after the first request went out.
void Polling(Bench& b) {
  Load(b);
  b.t.Form1.Address.Text = "1";
  Start_Click(b.t);
  Timer1_Timer(b.t);
  b.port.written.clear();
  // As the block read would have shown them.
  b.t.Form1.Text4.Text = "300";
  b.t.Form1.Baud.Text = "9600";
}

void Stopped(Bench& b) {
  Polling(b);
  Command3_Click(b.t);
}

Step TypedAddress(const std::string& text) {
  return [text](Bench& b) {
    Load(b);
    b.t.Form1.Address.Text = text;
  };
}

Step Then(Step first, std::function<void(Bench&)> second) {
  return [first, second](Bench& b) {
    first(b);
    second(b);
  };
}

void ClickStart(Bench& b) { Start_Click(b.t); }
void ClickScan(Bench& b) { Command2_Click(b.t); }
void Tick(Bench& b) { Timer1_Timer(b.t); }
void ClickWrite(Bench& b) { Command1_Click(b.t); }

// A scan that found modules at 3 (ASCII) and 5 (RTU), the second one selected.
void FoundTwo(Bench& b) {
  Load(b);
  Tool& t = b.t;
  t.ModuleTable.Addr[0] = 3;
  t.ModuleTable.AsciiMode[0] = -1;
  t.ModuleTable.Addr[1] = 5;
  t.ModuleTable.Current = 1;
  t.Form1.ModNO.AddItem("MOD(3)");
  t.Form1.ModNO.AddItem("MOD(5)");
  t.Form1.ModNO.Select(1);
  t.Form1.Address.Text = "5";
  t.Form1.Text6.Text = "找到模块地址为:5";
}

void TypeIntoModuleList(Bench& b) {
  b.t.Form1.ModNO.Text = "MOD(9";
  b.t.Form1.ModNO.ListIndex = -1;
  ModNO_Change(b.t);
}

Step TypedRate(const std::string& rate) {
  return [rate](Bench& b) {
    Load(b);
    b.t.Form1.Address.Text = "1";
    b.t.Form1.CommRate.Text = rate;
    b.t.Form1.CommRate.ListIndex = -1;
  };
}

Step TypedPort(const std::string& device) {
  return [device](Bench& b) {
    Load(b);
    b.port.missingDevice = device;
    b.t.Form1.Address.Text = "1";
    b.t.Form1.ComPort.Text = device;
    b.t.Form1.ComPort.ListIndex = -1;
  };
}

Step AddressInPanel(const std::string& text) {
  return [text](Bench& b) {
    Polling(b);
    b.t.Form1.Address.Text = text;
  };
}

Step RateInPanel(const std::string& text) {
  return [text](Bench& b) {
    Polling(b);
    b.t.Form1.Baud.Text = text;
  };
}

Step SerialInPanel(const std::string& text) {
  return [text](Bench& b) {
    Polling(b);
    b.t.Form1.Text4.Text = text;
  };
}

Step Clicks(int count, void (*click)(Tool&, int), int buttons) {
  return [count, click, buttons](Bench& b) {
    for (int i = 0; i < count; ++i) click(b.t, i % buttons);
  };
}

const char* const kAddressText = "模块地址无效：请输入 0 到 255 的整数";
const char* const kPanelAddressText = "地址无效：请输入 1 到 255 的整数，参数未修改";
const char* const kPanelRateText = "波特率无效：请从列表中选择一个波特率，参数未修改";
const char* const kSerialText = "系列号无效：请输入 0 到 4294967295 的整数，参数未修改";
const char* const kScanRate = "未扫描：波特率须为 1200、2400、4800、9600、19200 或 38400";
const char* const kQueueFull = "命令队列已满，本次操作未执行";

// A tick that builds its request but cannot send it moves only the records of the build.
const std::set<std::string> kBuiltNotSent = {"Form1.Text3", "FrameBuffer", "SendLen", "ReplyLen",
                                             "StartAddr", "QueueTop"};
// ... and the port is counted as unavailable in the link's state.
std::set<std::string> PlusLink(std::set<std::string> names) {
  names.insert("Link");
  return names;
}
const std::set<std::string> kPortRefused = PlusLink(kBuiltNotSent);

std::vector<BadInput> Cases() {
  std::vector<BadInput> cases = {
      // Start with no module picked takes the typed address.
      {"Start, empty address", TypedAddress(""), ClickStart, kAddressText, {}},
      {"Start, address abc", TypedAddress("abc"), ClickStart, kAddressText, {}},
      {"Start, address -1", TypedAddress("-1"), ClickStart, kAddressText, {}},
      {"Start, address 256", TypedAddress("256"), ClickStart, kAddressText, {}},
      {"Start, address 99999", TypedAddress("99999"), ClickStart, kAddressText, {}},
      {"Start, address 1.5", TypedAddress("1.5"), ClickStart, kAddressText, {}},
      {"Start, address 1 followed by letters", TypedAddress("1x"), ClickStart, kAddressText, {}},

      // The parameter write refuses a field the block cannot carry before it is
      // offered: nothing is queued or edited, and what is wrong is kept in view.
      {"write, serial x", SerialInPanel("x"), ClickWrite, kSerialText, {"Kept"}},
      {"write, serial -5", SerialInPanel("-5"), ClickWrite, kSerialText, {"Kept"}},
      {"write, serial 4294967296", SerialInPanel("4294967296"), ClickWrite, kSerialText, {"Kept"}},
      {"write, serial 99999999999", SerialInPanel("99999999999"), ClickWrite, kSerialText, {"Kept"}},
      {"write, empty serial", SerialInPanel(""), ClickWrite, kSerialText, {"Kept"}},
      {"write, address abc", AddressInPanel("abc"), ClickWrite, kPanelAddressText, {"Kept"}},
      {"write, address 256", AddressInPanel("256"), ClickWrite, kPanelAddressText, {"Kept"}},
      {"write, address -1", AddressInPanel("-1"), ClickWrite, kPanelAddressText, {"Kept"}},
      {"write, address 0", AddressInPanel("0"), ClickWrite, kPanelAddressText, {"Kept"}},
      {"write, empty address", AddressInPanel(""), ClickWrite, kPanelAddressText, {"Kept"}},
      {"write, rate 9601", RateInPanel("9601"), ClickWrite, kPanelRateText, {"Kept"}},
      {"write, empty rate", RateInPanel(""), ClickWrite, kPanelRateText, {"Kept"}},

      // A typed rate goes to the port, which refuses it at the first request.
      {"Start, rate abc", Then(TypedRate("abc"), ClickStart), Tick, "串口不接受线路设置“abc,N,8,1”",
       kPortRefused},
      {"Start, rate 0", Then(TypedRate("0"), ClickStart), Tick, "串口不接受线路设置“0,N,8,1”",
       kPortRefused},

      // The scan divides its intervals by the rate's place in the list: a typed rate
      // must be one of the list's.
      {"scan, rate abc", TypedRate("abc"), ClickScan, kScanRate, {}},
      {"scan, rate 0", TypedRate("0"), ClickScan, kScanRate, {}},
      {"scan, rate 115200", TypedRate("115200"), ClickScan, kScanRate, {}},

      // Typing into the module list's edit field leaves no entry selected: the slot in
      // use and the address box stay, and so does the status line.
      {"module list edited with no selection", FoundTwo, TypeIntoModuleList, std::nullopt, {"Form1.ModNO"}},

      // A typed device that is not there: the port's reason, and nothing sent.
      {"Start, port /nonexistent", Then(TypedPort("/nonexistent"), ClickStart), Tick,
       "无法打开串口 /nonexistent：设备不存在", kPortRefused},
      {"scan, port /nonexistent",
       Then(TypedPort("/nonexistent"),
            [](Bench& b) {
              Command2_Click(b.t);
              ScanModTimer_Timer(b.t);
              ScanModTimer_Timer(b.t);
            }),
       [](Bench& b) { ScanModTimer_Timer(b.t); }, "无法打开串口 /nonexistent：设备不存在",
       {"Form1.Text3", "FrameBuffer", "SendLen", "ReplyLen", "ModuleTable.Addr", "ModuleTable.AsciiMode",
        "ScanMode", "Link"}},

      // Output clicks while polling is stopped pile up until the stack is full; the
      // rest are refused and nothing outside the stack is written. Start and its first
      // tick left 5 codes above the bottom.
      {"40 output clicks while stopped", Stopped, Clicks(40, DOoutP_Click, 12), kQueueFull,
       {"Queue", "QueueTop", "DoRequest"},
       [](Bench& b) {
         EXPECT_EQ(b.t.CommandState.QueueTop, 30);
         for (int i = 6; i <= 30; ++i) EXPECT_EQ(b.t.CommandState.Queue[i], 5) << i;
         // The last click that found room (the 25th, output 24 mod 12) is the pending write.
         EXPECT_EQ(b.t.DoRequest.Index, 0);
         EXPECT_EQ(b.t.DoRequest.Value, -1);
       }},
      {"40 V-bit clicks before any Start", Load, Clicks(40, vbo_Click, 16), kQueueFull,
       {"Queue", "QueueTop", "VoRequest"},
       [](Bench& b) {
         EXPECT_EQ(b.t.CommandState.QueueTop, 30);
         for (int i = 1; i <= 30; ++i) EXPECT_EQ(b.t.CommandState.Queue[i], 20548) << i;
         EXPECT_EQ(b.t.VoRequest.Index, 29 % 16);
       }},
      {"state click with room for one code", Then(Stopped, Clicks(24, DOoutP_Click, 12)),
       [](Bench& b) { Command4_Click(b.t); }, kQueueFull, {}},
      {"parameter write with room for three codes", Then(Stopped, Clicks(22, DOoutP_Click, 12)), ClickWrite,
       kQueueFull, {"Kept"}},
  };
  return cases;
}

TEST(BadInput, EachGetsItsTextAndChangesNothingElse) {
  for (const BadInput& c : Cases()) {
    SCOPED_TRACE(c.what);
    Bench b;
    c.prepare(b);
    const ToolSnapshot before = Snapshot(b.t);
    const auto writtenBefore = b.port.written.size();
    const std::string statusBefore = b.t.Form1.Text6.Text;
    c.give(b);

    EXPECT_EQ(b.t.Form1.Text6.Text, c.text.value_or(statusBefore));
    EXPECT_EQ(b.port.written.size(), writtenBefore) << "a frame went out";
    std::set<std::string> allowed = c.mayChange;
    allowed.insert("Form1.Text6");
    for (const std::string& name : ChangedNames(before, Snapshot(b.t))) {
      EXPECT_TRUE(allowed.count(name)) << name << " changed";
    }
    if (c.also) c.also(b);
  }
}

}  // namespace
