/*
 * Turns each module record of the line and its exchange figures into the overview table's column
 * titles, cell texts, sort keys and a CSV export. LineCellText and LineCellOrder switch on the
 * same column numbers, so what a cell shows and what it sorts by stay paired. An unknown column
 * gives an empty text and an order of 0. Cells with nothing known yet show as empty text. Most of
 * them sort as -1, below any real value, but a module never heard from sorts above every other in
 * the since-reply column. LineTableCsv reuses the titles and cell texts, but widens the inputs and
 * outputs into one column per bit.
 */
#include "link/line_table.h"

#include <cmath>

#include "history/history_channels.h"
#include "shell/csv_text.h"
#include "shell/translation.h"

namespace {

// Rounds to whole tenths first, then splits them with integer division and remainder: 12.34 gives
// 123 and "12.3"; 0.96 gives 10 and "1.0".
std::string Tenths(double value) {
  const auto tenths = static_cast<int64_t>(std::llround(value * 10));
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// One character per element in array order, so the first bit is leftmost. Any nonzero value counts
// as on: {1,0,2} gives "101".
template <std::size_t N>
std::string Bits(const std::array<int16_t, N>& bits) {
  std::string text;
  for (int16_t b : bits) text += b != 0 ? '1' : '0';
  return text;
}

// Reads the bits as a binary number with the first bit most significant, so sorting by it matches
// sorting the texts from Bits: {1,0,1} gives 5.
template <std::size_t N>
double BitsOrder(const std::array<int16_t, N>& bits) {
  double v = 0;
  for (int16_t b : bits) v = v * 2 + (b != 0 ? 1 : 0);
  return v;
}

}  // namespace

// Column numbers outside the enum, kLineColumns among them, get an empty title.
std::string LineColumnTitle(int column) {
  switch (column) {
    case kColAddress: return Tr("Overview", "地址");
    case kColFraming: return Tr("Overview", "帧格式");
    case kColRate: return Tr("Overview", "速率");
    case kColIdentity: return Tr("Overview", "标识");
    case kColState: return Tr("Overview", "状态");
    case kColInputs: return Tr("Overview", "输入 1-23");
    case kColOutputs: return Tr("Overview", "输出 1-12");
    case kColReplies: return Tr("Overview", "应答");
    case kColTimeOuts: return Tr("Overview", "超时");
    case kColFailedChecks: return Tr("Overview", "校验错");
    case kColLastMs: return Tr("Overview", "最近 ms");
    case kColMeanMs: return Tr("Overview", "平均 ms");
    case kColMaxMs: return Tr("Overview", "最大 ms");
    case kColSinceReply: return Tr("Overview", "距上次应答 s");
    default: return {};
  }
}

std::string LineCellText(const LineModuleRecord& r, const ExchangeFigures& f, int column, int64_t nowMs) {
  const LineModule& m = r.Module;
  switch (column) {
    case kColAddress: return std::to_string(m.Address);
    // Any nonzero AsciiMode counts as ASCII.
    case kColFraming: return m.AsciiMode != 0 ? "ASCII" : "RTU";
    case kColRate: return std::to_string(LineRateOf(m.RateIndex));
    case kColIdentity: return m.Identity;
    case kColState:
      if (!r.StateKnown) return {};
      // RunState 0 reads as run; any other value reads as debug.
      return r.RunState == 0 ? Tr("Overview", "运行") : Tr("Overview", "调试");
    case kColInputs: return r.ImageKnown ? Bits(r.Di) : std::string();
    case kColOutputs: return r.ImageKnown ? Bits(r.Do) : std::string();
    case kColReplies: return std::to_string(f.Replies);
    case kColTimeOuts: return std::to_string(f.TimeOuts);
    case kColFailedChecks: return std::to_string(f.FailedChecks);
    // The counts above always show a number, even 0, while last, mean and max stay blank until a
    // first reply.
    case kColLastMs: return f.Replies ? std::to_string(f.LastMs) : std::string();
    case kColMeanMs: return f.Replies ? Tenths(f.MeanMs()) : std::string();
    case kColMaxMs: return f.Replies ? std::to_string(f.MaxMs) : std::string();
    // A negative LastReplyMs means no reply yet. For example, now 15250 ms and last reply at 12000
    // ms give 3.25 s, which rounds to "3.3".
    case kColSinceReply: return r.LastReplyMs < 0 ? std::string() : Tenths((nowMs - r.LastReplyMs) / 1000.0);
    default: return {};
  }
}

double LineCellOrder(const LineModuleRecord& r, const ExchangeFigures& f, int column, int64_t nowMs) {
  const LineModule& m = r.Module;
  switch (column) {
    case kColAddress: return m.Address;
    // RTU sorts before ASCII.
    case kColFraming: return m.AsciiMode != 0 ? 1 : 0;
    case kColRate: return m.RateIndex;
    // An unread state sorts as -1, below run (0).
    case kColState: return r.StateKnown ? r.RunState : -1;
    case kColInputs: return r.ImageKnown ? BitsOrder(r.Di) : -1;
    case kColOutputs: return r.ImageKnown ? BitsOrder(r.Do) : -1;
    case kColReplies: return static_cast<double>(f.Replies);
    case kColTimeOuts: return static_cast<double>(f.TimeOuts);
    case kColFailedChecks: return static_cast<double>(f.FailedChecks);
    // Last and max sort by their stored figures even before any reply, although their text is
    // blank then.
    case kColLastMs: return static_cast<double>(f.LastMs);
    // With no replies the mean sorts as -1 and MeanMs is not called.
    case kColMeanMs: return f.Replies ? f.MeanMs() : -1;
    case kColMaxMs: return static_cast<double>(f.MaxMs);
    // A module never heard from is the longest silent.
    case kColSinceReply: return r.LastReplyMs < 0 ? 1e18 : static_cast<double>(nowMs - r.LastReplyMs);
    default: return 0;
  }
}

// The inputs and the outputs take a column each, 0 or 1 (empty before the image is
// read), under the regular names of the trend's CSV and korvex88-cli: di1.., do0..
std::string LineTableCsv(const std::vector<LineModuleRecord>& records, const LineStats& stats, int64_t nowMs) {
  // The byte-order mark comes first so that the UTF-8 titles are read as UTF-8.
  std::string csv = kUtf8Bom;
  // Each key carries its own leading comma, since neither bit column is column 0.
  const auto bitKeys = [](BitGroup group, int bits) {
    std::string keys;
    for (int i = 0; i < bits; ++i) keys += "," + BitChannelKey(BitChannelOf(group, i));
    return keys;
  };
  // The header walk mirrors the row walk below, so each value lands under its title: 23 input keys
  // and 12 output keys in place of the two lamp columns.
  for (int c = 0; c < kLineColumns; ++c) {
    if (c == kColInputs) {
      csv += bitKeys(BitGroup::Inputs, 23);
    } else if (c == kColOutputs) {
      csv += bitKeys(BitGroup::Outputs, 12);
    } else {
      // A comma goes before every field except the first.
      csv += (c ? "," : "") + CsvField(LineColumnTitle(c));
    }
  }
  csv += "\n";
  for (const LineModuleRecord& r : records) {
    // Figures are looked up per module by address and framing.
    const ExchangeFigures& f = stats.Of(StationOf(r.Module));
    const auto bitCells = [&](const auto& bits) {
      std::string cells;
      // An unread image still gives one bare comma per bit, so the row keeps the header's column
      // count.
      for (int16_t b : bits) cells += r.ImageKnown ? (b != 0 ? ",1" : ",0") : ",";
      return cells;
    };
    for (int c = 0; c < kLineColumns; ++c) {
      if (c == kColInputs) {
        csv += bitCells(r.Di);
      } else if (c == kColOutputs) {
        csv += bitCells(r.Do);
      } else {
        csv += (c ? "," : "") + CsvField(LineCellText(r, f, c, nowMs));
      }
    }
    csv += "\n";
  }
  return csv;
}
