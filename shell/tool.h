#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/frame_buffer.h"
#include "link/link_health.h"
#include "link/module_images.h"
#include "link/scan_plan.h"
#include "link/serial_port.h"
#include "protocol/param_block.h"
#include "protocol/request_key.h"
#include "shell/main_window.h"
#include "shell/services.h"

class ImageObserver;
class LinkObserver;

// Request and reply lengths in RTU bytes (CRC included) and the command stack.
struct CommandStateRecord {
  int16_t SendLen = 0;
  int16_t ReplyLen = 0;
  int16_t QueueTop = 0;              // index of the top entry, 0..30
  std::array<int16_t, 31> Queue{};   // Queue(0) is the bottom, carrying the poll cycle
};

constexpr int kModuleSlots = 513;

// The slot of the module table the line's poll (总线总览) sends in: beyond every slot
// the main window's Start can choose. An exchange in it is not the main window's.
constexpr int kLineSlot = kModuleSlots - 1;

struct ModuleTableRecord {
  std::array<int16_t, kModuleSlots> Addr{};       // station address per slot
  std::array<int16_t, kModuleSlots> AsciiMode{};  // -1 ASCII, 0 RTU
  int16_t ScanAddr = 0;
  int16_t Current = 0;   // the slot in use
  int16_t Scanning = 0;  // -1 while a scan runs
};

// What a scan found for one entry of ModNO: entry k, slot k.
struct FoundModule {
  int16_t Address = 0;
  int16_t AsciiMode = 0;  // the framing it answered in: -1 ASCII, 0 RTU
  int RateIndex = 0;      // the rate-list index of the line rate it answered at
  std::string Rate;       // that rate as the list shows it, "19200"
  std::string Identity;
  std::string Version;    // "1.0"
  DateTime FoundAt;
  bool ListedWithRate = false;  // found by the wide scan: picking its entry selects its rate
};

// How far the running (or the last) scan has come, as the status bar shows it.
struct ScanProgressRecord {
  bool Running = false;
  bool Wide = false;  // the scan over chosen addresses, framings and rates
  ScanPlan Plan;
  int Tick = 0;  // ticks run so far
  int Total = 0;
  bool Probing = false;  // the last tick sent a probe: to Address, in Framing
  int Address = 0;
  int16_t Framing = 0;
  int RateIndex = 0;  // the rate of the pass under way
  std::string Rate;
  int Found = 0;
  int64_t MsLeft = 0;   // from the last tick to the last probe
  int64_t StartMs = 0;  // the services' clock at the start
  std::string Text;     // what the status bar says
};

// The wide scan's choices, as its dialog last left them.
struct WideScanChoice {
  int FirstAddress = 1;
  int LastAddress = 255;
  bool Ascii = true;
  bool Rtu = true;
  std::vector<bool> Rates = std::vector<bool>(kRateCount, true);  // by rate-list index
};

// One pending single write: Value -1 on, 0 off.
struct SingleWrite {
  int16_t Value = 0;
  int16_t Index = 0;
};

// A parameter write from its confirmation to the end of its exchange. The block is
// made at the click and sent as it was confirmed, so the write carries exactly what
// the confirmation listed.
struct ParamWriteRecord {
  bool Queued = false;               // confirmed; PutSys sends Block at its tick
  std::array<uint8_t, 14> Block{};   // the parameter block as it goes on the wire
  bool Pending = false;              // sent; its reply or time-out says how it went
  int16_t Station = 0;               // the station it went to
};

// A message the status bar keeps in view until the user's next command: the outcome
// of a parameter write, a write refused before it was sent, a log file that stopped.
// Serial moves on with each note, so that a view says each one once.
struct KeptNoteRecord {
  std::string Text;
  bool Failure = false;    // what the user asked for did not happen (or may not have)
  std::string AlertTitle;  // not empty: a message box with this title says it as well
  unsigned Serial = 0;
};

// Everything the tool knows, for the whole run: the windows' controls and the
// module-level records. One instance in the program; each test makes its own.
struct Tool {
  Tool(SerialPort& port, Services& services) : Comm1(port), System(services) {}

  SerialPort& Comm1;
  Services& System;

  MainWindow Form1;
  DateDialog Form2;

  FrameBufferRecord FrameBuffer;
  CommandStateRecord CommandState;
  ModuleTableRecord ModuleTable;
  int16_t StartAddr = 0;

  int16_t RunState = 0;      // module's debug bit as last read: 0 run, 1 debug
  int16_t WantRunState = 0;  // -1 debug, 0 run
  SingleWrite DoRequest;
  SingleWrite VoRequest;

  // The I/O image: all zero at start, never cleared.
  std::array<int16_t, 23> DiBit{};
  std::array<int16_t, 12> DoBit{};
  std::array<int16_t, 16> VoBit{};
  std::array<int16_t, 16> TimerBit{};
  std::array<int16_t, 16> CounterBit{};
  std::array<int32_t, 16> TimerValue{};
  std::array<int32_t, 16> CounterValue{};

  SysParamRecord SysParam;
  ParamWriteRecord ParamWrite;

  // Every module the tool talks to, from the replies that answered its requests.
  ModuleImages Images;
  RequestKey LastRequest;  // the request out last, as its reply is read against it

  int32_t CommCount = 0;  // receive events since start, never reset
  int32_t ErrCount = 0;   // reply time-outs, reset by Start

  int16_t ScanMode = 0;       // framing of the scan's current probe
  // The scan's probes in each framing (0 RTU, 1 ASCII): the station probed now and the
  // one probed before it, with the rate-list index of their pass; -1 none. A late
  // identity reply lands in the next probe of its framing.
  struct ScanProbeRecord {
    int16_t Address = -1;
    int RateIndex = -1;
  };
  std::array<ScanProbeRecord, 2> ScanProbeNow{};
  std::array<ScanProbeRecord, 2> ScanProbeBefore{};
  bool ScanProbeListed = false;  // the scan's current probe has listed its module
  int16_t ScanPortIndex = 0;  // ComPort index saved at the last scan start
  std::string ScanPortText;   // the ComPort text then: the device when it was typed
  PortInUse PortBeforeDialog;  // the port in use when the date dialog opened

  ScanProgressRecord ScanProgress;
  LinkStateRecord Link;  // whether the polled module answers, and the port
  KeptNoteRecord Kept;
  std::vector<FoundModule> FoundModules;  // entry k is what ModNO's entry k stands for
  WideScanChoice WideScan;

  LinkObserver* Observer = nullptr;    // told of every frame on the line; none by default
  ImageObserver* ImageHook = nullptr;  // told of each part of a module's image a reply writes; none by default
};
