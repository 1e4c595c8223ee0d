#include "link/command_queue.h"

#include "link/module_list.h"
#include "link/port_setup.h"
#include "link/scan_progress.h"
#include "link/wide_scan.h"
#include "link/request_builders.h"
#include "shell/sys_param.h"
#include "shell/events.h"
#include "shell/number_text.h"
#include "shell/translation.h"

const char* const kQueueFullText = TR_NOOP("Link", "命令队列已满，本次操作未执行");
const char* const kBadAddressText = TR_NOOP("Link", "模块地址无效：请输入 0 到 255 的整数");
const char* const kNoSlotText = TR_NOOP("Link", "模块表中没有此模块的位置，未运行");

bool PushCommand(Tool& t, int16_t code) {
  CommandStateRecord& cs = t.CommandState;
  if (cs.QueueTop >= kQueueLast) {
    t.Form1.Text6.Text = Tr("Link", kQueueFullText);
    return false;
  }
  ++cs.QueueTop;
  cs.Queue[cs.QueueTop] = code;
  return true;
}

int QueueRoom(const Tool& t) { return kQueueLast - t.CommandState.QueueTop; }

namespace {

struct Served {
  void (*builder)(Tool&);
  int16_t successor;  // 0: none
};

// The builder of a code and the code that follows it at the bottom of the stack.
Served Lookup(int16_t code) {
  switch (code) {
    case kGetTVALUE: return {GetTVALUE, kGetCVALUE};
    case kPutDO: return {PutDO, 0};
    case kPutModState: return {PutModState, 0};
    case kPutSys: return {PutSys, 0};
    case kGetTSTATE: return {GetTSTATE, kGetCSTATE};
    case kGetCSTATE: return {GetCSTATE, kGetTVALUE};
    case kGetCVALUE: return {GetCVALUE, kGetALLDVALUE};
    case kGetSys: return {GetSys, 0};
    case kGetModState: return {GetModState, kGetTSTATE};
    case kGetALLDVALUE: return {GetALLDVALUE, kGetModState};
    case kPutVO: return {PutVO, 0};
    default: return {nullptr, 0};
  }
}

}  // namespace

void Timer1_Timer(Tool& t) {
  CommandStateRecord& cs = t.CommandState;
  const int16_t code = cs.Queue[cs.QueueTop];
  const Served served = Lookup(code);
  if (served.builder != nullptr) {
    served.builder(t);
    if (served.successor != 0 && cs.QueueTop == 0) cs.Queue[0] = served.successor;
  } else {
    t.Form1.Text6.Text = Tr("Link", "无此功能号");
  }
  if (cs.QueueTop != 0) --cs.QueueTop;
}

void Start_Click(Tool& t) {
  MainWindow& w = t.Form1;
  ModuleTableRecord& mt = t.ModuleTable;
  if (w.ModNO.ListIndex != -1) {
    // An entry picked stands for its slot; a list longer than the table has none for it.
    if (w.ModNO.ListIndex < 0 || w.ModNO.ListIndex >= kModuleSlots) {
      w.Text6.Text = Tr("Link", kNoSlotText);
      return;
    }
    mt.Current = static_cast<int16_t>(w.ModNO.ListIndex);
    w.Address.Text = PlainDecimal(mt.Addr[mt.Current]);
  } else if (TypedIntoList(w.ModNO)) {
    // A module typed into the list, with its framing: polled as the scan would have
    // listed it, from the slot after the list's, without a scan.
    const auto typed = ParseTypedModule(w.ModNO.Text);
    if (!typed || w.ModNO.ListCount() + 1 >= kModuleSlots) {
      w.Text6.Text = Tr("Link", kBadModuleText);
      return;
    }
    mt.Current = static_cast<int16_t>(w.ModNO.ListCount() + 1);
    mt.Addr[mt.Current] = static_cast<int16_t>(typed->Address);
    mt.AsciiMode[mt.Current] = typed->AsciiMode;
    w.Address.Text = PlainDecimal(typed->Address);
  } else {
    // A typed address must be a station address: anything else starts nothing.
    const auto address = ParseWholeNumber(w.Address.Text, 0, 255);
    if (!address) {
      w.Text6.Text = Tr("Link", kBadAddressText);
      return;
    }
    // It goes into the slot after the list's.
    const int slot = w.ModNO.ListCount() + 1;
    if (slot >= kModuleSlots) {
      w.Text6.Text = Tr("Link", kNoSlotText);
      return;
    }
    mt.Current = static_cast<int16_t>(slot);
    mt.Addr[mt.Current] = static_cast<int16_t>(*address);
  }
  for (int i = 0; i < 16; ++i) {
    w.ChnalT[i].Text = "";
    w.ChnalC[i].Text = "";
  }
  CommandStateRecord& cs = t.CommandState;
  cs.Queue[0] = kGetCVALUE;
  cs.Queue[1] = kGetTVALUE;
  cs.Queue[2] = kGetCSTATE;
  cs.Queue[3] = kGetTSTATE;
  cs.Queue[4] = kGetModState;
  cs.Queue[5] = kGetALLDVALUE;
  cs.Queue[6] = kGetSys;
  cs.QueueTop = 6;
  EndWideScanForStart(t);
  // A module polled afresh: nothing is known yet of how it answers.
  t.Link.Watching = true;
  t.Link.Module = ModuleHealth();
  t.Link.RereadDue = false;
  // The port is set up afresh, perhaps another one: whether it is there is known at
  // its first request, not from the port before it (which showed a red 串口不可用
  // until then).
  t.Link.PortDown = false;
  ClosePortIfOpen(t);
  ConfigurePortFromLists(t);
  w.Timer1.Enable();
  t.ErrCount = 0;
}

void Command3_Click(Tool& t) {
  t.Form1.ScanModTimer.Disable();
  t.Form1.Timer1.Disable();
  t.ModuleTable.Scanning = 0;
  t.Link.Watching = false;
  EndScanProgress(t, ScanEnd::Stopped);
}

void DOoutP_Click(Tool& t, int index) {
  if (index < 0 || index >= static_cast<int>(t.DoBit.size())) return;
  if (QueueRoom(t) < 1) {  // a refused click leaves the pending write as it was
    t.Form1.Text6.Text = Tr("Link", kQueueFullText);
    return;
  }
  t.DoRequest.Index = static_cast<int16_t>(index);
  t.DoRequest.Value = t.DoBit[index] == 0 ? -1 : 0;
  PushCommand(t, kPutDO);
}

void vbo_Click(Tool& t, int index) {
  if (index < 0 || index >= static_cast<int>(t.VoBit.size())) return;
  if (QueueRoom(t) < 1) {  // a refused click leaves the pending write as it was
    t.Form1.Text6.Text = Tr("Link", kQueueFullText);
    return;
  }
  t.VoRequest.Index = static_cast<int16_t>(index);
  t.VoRequest.Value = t.VoBit[index] == 0 ? -1 : 0;
  PushCommand(t, kPutVO);
}

void Command4_Click(Tool& t) {
  // The write and its read-back go together or not at all.
  if (QueueRoom(t) < 2) {
    t.Form1.Text6.Text = Tr("Link", kQueueFullText);
    return;
  }
  t.WantRunState = t.RunState == 0 ? -1 : 0;
  PushCommand(t, kGetModState);
  PushCommand(t, kPutModState);
}
