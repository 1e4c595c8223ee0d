#include <malloc.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QTableView>
#include <iostream>
#include <memory>

#include "bench/bench_sections.h"
#include "bench/line_recorder.h"
#include "bench/report_table.h"
#include "bench/stats.h"
#include "platform/desktop/qt_services.h"
#include "platform/monitor/traffic_model.h"
#include "platform/monitor/traffic_window.h"
#include "tests/support/module_wire.h"
#include "traffic/traffic_record.h"

namespace {

// Bytes the allocator has handed out and not had back.
double HeapMb() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

// One pass of the poll cycle as it goes over the line, request and reply each: the
// seven reads of an RTU module at address 1, with their replies.
struct PollFrames {
  std::vector<std::vector<uint8_t>> requests, replies;
  std::vector<int> replyLengths;
  PollFrames() {
    auto add = [this](std::vector<uint8_t> request, std::vector<uint8_t> reply) {
      requests.push_back(WireRtu(std::move(request)));
      replies.push_back(WireRtu(std::move(reply)));
      replyLengths.push_back(static_cast<int>(replies.back().size()));
    };
    std::vector<uint8_t> values{1, 3, 32};
    for (int k = 0; k < 16; ++k) values.insert(values.end(), {static_cast<uint8_t>(k), static_cast<uint8_t>(17 * k)});
    add({1, 3, 0, 32, 0, 7}, {1, 3, 14, 0, 1, 3, 0, 0, 1, 44, 7, 214, 9, 15, 8, 5, 3});
    add({1, 3, 0, 48, 0, 7}, {1, 3, 7, 0x49, 0x92, 0x24, 0x22, 0x02, 0x84, 0x10});
    add({1, 3, 0, 32, 0, 1}, {1, 3, 1, 0});
    add({1, 1, 0, 36, 0, 16}, {1, 1, 2, 0x55, 0x55});
    add({1, 1, 0, 52, 0, 16}, {1, 1, 2, 0x08, 0x04});
    add({1, 3, 0, 0, 0, 16}, values);
    values[1] = 3;
    add({1, 3, 0, 16, 0, 16}, values);
  }
  // Appends `exchanges` requests and their replies.
  void Feed(TrafficRecord& record, int exchanges) const {
    for (int i = 0; i < exchanges; ++i) {
      const std::size_t k = static_cast<std::size_t>(i) % requests.size();
      record.RequestWritten(requests[k], false, replyLengths[k]);
      record.ReplyRead(replies[k], replyLengths[k], false, true);
    }
  }
};

struct Burst {
  double AppendMs = 0;  // the record's own work for the entries
  double TableMs = 0;   // the batch: rows into model, filter and view
  double PaintMs = 0;   // the view's repaint with the new rows
};

// 10 000 entries into a record whose monitor window is open, as fast as they come:
// the time to record them, to take them into the table in the next batch and to paint.
Burst TimeBurst(TrafficRecord& record, TrafficWindow& monitor, const PollFrames& frames) {
  Burst b;
  const double start = NowNs();
  frames.Feed(record, 5000);
  const double appended = NowNs();
  monitor.refresh();
  const double tabled = NowNs();
  monitor.view().viewport()->repaint();
  const double painted = NowNs();
  b.AppendMs = (appended - start) / 1e6;
  b.TableMs = (tabled - appended) / 1e6;
  b.PaintMs = (painted - tabled) / 1e6;
  return b;
}

}  // namespace

void RunTrafficSection(const BenchOptions& options, std::vector<GoalRow>* goals) {
  const PollFrames frames;
  QtServices services([] {});

  // Memory of a full ring: the poll's own frames, then a line so noisy that every read
  // brings 4 KB. Heap in use before and after, the record alone.
  double pollRingMb = 0, noisyRingMb = 0;
  uint64_t noisyKept = 0;
  {
    const double before = HeapMb();
    TrafficRecord ring(services);
    frames.Feed(ring, 50000);
    pollRingMb = HeapMb() - before;
  }
  {
    const double before = HeapMb();
    TrafficRecord ring(services);
    const std::vector<uint8_t> noise(4096, 0x5A);
    for (int i = 0; i < 100000; ++i) ring.ReplyRead(noise, static_cast<int>(noise.size()), false, false);
    noisyRingMb = HeapMb() - before;
    noisyKept = ring.size();
  }

  // Bursts into an open monitor: over an empty record, and over a full ring, where
  // each burst also drops as many of the oldest rows.
  const int runs = options.Quick ? 3 : 11;
  std::vector<double> emptyMs, fullMs, fullTableMs, fullPaintMs, appendMs;
  double monitorMb = 0;
  for (int run = 0; run < runs; ++run) {
    {
      TrafficRecord record(services);
      TrafficWindow monitor(record, nullptr);
      monitor.show();
      QApplication::processEvents();
      const Burst b = TimeBurst(record, monitor, frames);
      emptyMs.push_back(b.AppendMs + b.TableMs + b.PaintMs);
    }
    {
      TrafficRecord record(services);
      frames.Feed(record, 50000);
      const double before = HeapMb();
      TrafficWindow monitor(record, nullptr);
      monitor.show();
      QApplication::processEvents();
      if (run == 0) monitorMb = HeapMb() - before;
      const Burst b = TimeBurst(record, monitor, frames);
      fullMs.push_back(b.AppendMs + b.TableMs + b.PaintMs);
      appendMs.push_back(b.AppendMs);
      fullTableMs.push_back(b.TableMs);
      fullPaintMs.push_back(b.PaintMs);
    }
  }

  std::cout << "\n## Traffic record and monitor (" << runs << " bursts each, median)\n\n";
  ReportTable table({"Figure", "Value"});
  table.AddRow({"Full ring of the poll's frames (100 000 entries): heap", Fixed(pollRingMb, 1) + " MB"});
  table.AddRow({"Ring of 4 KB reads (noisy line): heap, entries kept",
                Fixed(noisyRingMb, 1) + " MB, " + std::to_string(noisyKept)});
  table.AddRow({"Monitor opened over a full ring: heap of model, filter and view", Fixed(monitorMb, 1) + " MB"});
  table.AddRow({"10 000 entries into an open monitor, empty record", Fixed(Median(emptyMs), 1) + " ms"});
  table.AddRow({"10 000 entries into an open monitor, full ring", Fixed(Median(fullMs), 1) + " ms"});
  table.AddRow({"… of which recording them", Fixed(Median(appendMs), 1) + " ms"});
  table.AddRow({"… the batch into model, filter and view", Fixed(Median(fullTableMs), 1) + " ms"});
  table.AddRow({"… the repaint", Fixed(Median(fullPaintMs), 1) + " ms"});
  table.Print(std::cout);

  const double worstRing = std::max(pollRingMb, noisyRingMb);
  goals->push_back({"Memory of a full traffic ring (worst of poll, noisy)", Fixed(worstRing, 1) + " MB", "",
                    "< 40 MB", worstRing < 40});
  const double burst = std::max(Median(emptyMs), Median(fullMs));
  goals->push_back({"10 000 entries into an open monitor", Fixed(burst, 1) + " ms", "", "≤ 100 ms", burst <= 100});
}
