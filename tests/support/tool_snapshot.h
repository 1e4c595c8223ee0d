/*
 * Turns a Tool's whole state into a map from names to texts, so that a test can take one snapshot
 * before an action and one after and ask ChangedNames which names differ. Snapshot renders each
 * Form1 control through the KX_CONTROL macro, then Form2's controls, then each record of the tool.
 * Each control uses an Of overload, and each numeric table uses Join. Texts only need to differ
 * when the state differs; they are not meant to be parsed back.
 */
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "shell/tool.h"

// Every record of the tool as named texts, so that a test can say "nothing but these
// changed" by comparing two snapshots. A name covers a whole record or control
// ("Form1.Text6", "Queue", "ModuleTable.Addr"), never a single element, so an element
// written past its table shows as a change of the neighbouring record.
using ToolSnapshot = std::map<std::string, std::string>;

namespace snapshot_detail {

// Each element is cast to int64_t so that uint8_t and bool elements print as numbers rather than
// as characters. Each value is followed by one space, so an empty container gives an empty text
// and {1, 2} gives "1 2 ".
template <typename T>
std::string Join(const T& values) {
  std::ostringstream out;
  for (const auto& v : values) out << static_cast<int64_t>(v) << ' ';
  return out.str();
}

inline std::string Of(const TextBox& b) { return b.Text; }
inline std::string Of(const Label& l) { return l.Caption; }
// The face colour is written as "-" when it holds no value, so a button that loses its colour
// changes its text even if the caption stays the same.
inline std::string Of(const Button& b) {
  return b.Caption + "|" + (b.FaceColor ? std::to_string(*b.FaceColor) : std::string("-"));
}
inline std::string Of(const Lamp& l) { return std::to_string(l.FillColor); }
// The list index, the shown text and then every list item followed by ';', so adding, removing or
// reordering items all change the text.
inline std::string Of(const ComboBox& c) {
  std::string s = std::to_string(c.ListIndex) + "|" + c.Text + "|";
  for (const auto& item : c.List) s += item + ";";
  return s;
}
// Enabled, Interval and Arms together, so a timer that is re-armed with the same interval still
// shows as changed through Arms.
inline std::string Of(const Timer& t) {
  return std::to_string(t.Enabled) + "|" + std::to_string(t.Interval) + "|" + std::to_string(t.Arms);
}
inline std::string Of(const Form& f) { return std::to_string(f.Visible); }
inline std::string Of(const Calendar& c) {
  return std::to_string(c.Year) + "-" + std::to_string(c.Month) + "-" + std::to_string(c.Day);
}
// Each element's text followed by '/' under the one name of the array, so a change in any element
// is reported as a change of the whole control.
template <typename Control, std::size_t N>
std::string Of(const std::array<Control, N>& controls) {
  std::string s;
  for (const auto& c : controls) s += Of(c) + "/";
  return s;
}

}  // namespace snapshot_detail

inline ToolSnapshot Snapshot(const Tool& t) {
  using snapshot_detail::Join;
  using snapshot_detail::Of;
  ToolSnapshot s;
  const MainWindow& w = t.Form1;
// #name stringizes the member, so KX_CONTROL(Text6) stores Of(w.Text6) under "Form1.Text6". The
// macro is undefined straight after the list so it goes no further than this function.
#define KX_CONTROL(name) s["Form1." #name] = Of(w.name)
  KX_CONTROL(Window);
  KX_CONTROL(Text1);
  KX_CONTROL(Text2);
  KX_CONTROL(Label75);
  KX_CONTROL(NowDis);
  KX_CONTROL(Label12);
  KX_CONTROL(Address);
  KX_CONTROL(Text4);
  KX_CONTROL(MadeDate);
  KX_CONTROL(Baud);
  KX_CONTROL(MadeTime);
  KX_CONTROL(Command4);
  KX_CONTROL(Command1);
  KX_CONTROL(Command6);
  KX_CONTROL(ComPort);
  KX_CONTROL(CommRate);
  KX_CONTROL(ModNO);
  KX_CONTROL(Command2);
  KX_CONTROL(Command3);
  KX_CONTROL(Start);
  KX_CONTROL(DI);
  KX_CONTROL(DOoutP);
  KX_CONTROL(vbo);
  KX_CONTROL(ChnalT);
  KX_CONTROL(TIMER);
  KX_CONTROL(ChnalC);
  KX_CONTROL(COUNTER);
  KX_CONTROL(Text3);
  KX_CONTROL(Text5);
  KX_CONTROL(Text6);
  KX_CONTROL(Command5);
  KX_CONTROL(DisTimer);
  KX_CONTROL(Timer1);
  KX_CONTROL(timMscon);
  KX_CONTROL(ScanModTimer);
#undef KX_CONTROL
  const DateDialog& d = t.Form2;
  s["Form2.Window"] = Of(d.Window);
  s["Form2.Calendar1"] = Of(d.Calendar1);
  s["Form2.Command1"] = Of(d.Command1);
  s["Form2.Command2"] = Of(d.Command2);
  s["Form2.EndTimer"] = Of(d.EndTimer);

  // Length, the data bytes and the check value joined by '|', so a frame that changes only its
  // check still counts as a change.
  s["FrameBuffer"] = std::to_string(t.FrameBuffer.Length) + "|" + Join(t.FrameBuffer.Data) + "|" +
                     std::to_string(t.FrameBuffer.Check);
  s["SendLen"] = std::to_string(t.CommandState.SendLen);
  s["ReplyLen"] = std::to_string(t.CommandState.ReplyLen);
  s["QueueTop"] = std::to_string(t.CommandState.QueueTop);
  s["Queue"] = Join(t.CommandState.Queue);
  s["ModuleTable.Addr"] = Join(t.ModuleTable.Addr);
  s["ModuleTable.AsciiMode"] = Join(t.ModuleTable.AsciiMode);
  s["ModuleTable.ScanAddr"] = std::to_string(t.ModuleTable.ScanAddr);
  s["ModuleTable.Current"] = std::to_string(t.ModuleTable.Current);
  s["ModuleTable.Scanning"] = std::to_string(t.ModuleTable.Scanning);
  s["StartAddr"] = std::to_string(t.StartAddr);
  s["RunState"] = std::to_string(t.RunState);
  s["WantRunState"] = std::to_string(t.WantRunState);
  s["DoRequest"] = std::to_string(t.DoRequest.Value) + "|" + std::to_string(t.DoRequest.Index);
  s["VoRequest"] = std::to_string(t.VoRequest.Value) + "|" + std::to_string(t.VoRequest.Index);
  s["DiBit"] = Join(t.DiBit);
  s["DoBit"] = Join(t.DoBit);
  s["VoBit"] = Join(t.VoBit);
  s["TimerBit"] = Join(t.TimerBit);
  s["CounterBit"] = Join(t.CounterBit);
  s["TimerValue"] = Join(t.TimerValue);
  s["CounterValue"] = Join(t.CounterValue);
  const SysParamRecord& p = t.SysParam;
  // The system parameters in one fixed order, widened to int64_t so every field prints as a plain
  // number through Join.
  s["SysParam"] = Join(std::vector<int64_t>{p.SerialNo, p.BaudIndex, p.Address, p.Year, p.Month, p.Day,
                                            p.Hour, p.Minute, p.Second});
  s["CommCount"] = std::to_string(t.CommCount);
  s["ErrCount"] = std::to_string(t.ErrCount);
  s["ScanMode"] = std::to_string(t.ScanMode);
  s["ScanPortIndex"] = std::to_string(t.ScanPortIndex);
  s["ParamWrite"] = std::to_string(t.ParamWrite.Queued) + "|" + Join(t.ParamWrite.Block) + "|" +
                    std::to_string(t.ParamWrite.Pending) + "|" + std::to_string(t.ParamWrite.Station);
  s["Kept"] = t.Kept.Text + "|" + std::to_string(t.Kept.Failure) + "|" + t.Kept.AlertTitle + "|" +
              std::to_string(t.Kept.Serial);
  const LinkStateRecord& l = t.Link;
  // Every link field in one '|'-joined text, so any change to the watch, the module's reply timing
  // or the port-down state shows under the single name "Link".
  s["Link"] = std::to_string(l.Watching) + "|" + std::to_string(l.Module.EverAnswered) + "|" +
              std::to_string(l.Module.LastReply.UtcMs) + "|" + std::to_string(l.Module.TimeOutsInRow) + "|" +
              std::to_string(l.Module.SilentSince.UtcMs) + "|" + std::to_string(l.PortDown) + "|" +
              std::to_string(l.PortDownSince.UtcMs) + "|" + std::to_string(l.RereadDue);
  return s;
}

// The names whose texts differ between two snapshots.
inline std::vector<std::string> ChangedNames(const ToolSnapshot& before, const ToolSnapshot& after) {
  std::vector<std::string> changed;
  // Only the names in `before` are walked, so a name that exists only in `after` is not listed.
  // The result follows the map's sorted key order.
  for (const auto& [name, text] : before) {
    const auto it = after.find(name);
    if (it == after.end() || it->second != text) changed.push_back(name);
  }
  return changed;
}
