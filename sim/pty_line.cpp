/*
 * Serves a simulated Line over a pseudo-terminal pair from one background thread. start makes a
 * wake pipe, the linked pair and any listener taps, then serve loops on poll over the wake pipe,
 * the pair's master and the taps' masters. Each pass advances the modules' clock by whole elapsed
 * milliseconds, hands the bytes the tool wrote to the Line, holds each reply until its wire time
 * has passed, then writes it, copying every request and reply byte to each tap. Other threads
 * reach the Line, counters, times and pair descriptors through mutex_; outgoing_ and taps_ belong
 * to the serving thread, which takes commands as single bytes on the wake pipe.
 */
#include "sim/pty_line.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "sim/wire.h"

namespace sim {

namespace {

constexpr int kIdleTickMs = 10;              // the modules' clock moves at least this often
// schedule drops the oldest queued reply when one more than this is pushed.
constexpr std::size_t kMostRepliesHeld = 64;  // replies a tool that never reads can pile up
// Per tap: bytes beyond 65536 waiting are counted as dropped instead of queued.
constexpr std::size_t kMostTapBacklog = 1 << 16;  // the line's bytes a listener has not read yet

// Reads the flags with getCmd and writes them back with flag added; if the read fails nothing is
// set.
void SetFlag(int fd, int getCmd, int setCmd, int flag) {
  const int flags = fcntl(fd, getCmd);
  if (flags >= 0) fcntl(fd, setCmd, flags | flag);
}

// The rate in bit/s the terminal pair is set to, 0 when it is none of the usual
// ones. The master reports the terminal end's attributes, so the rate the tool
// set on its port shows here.
int LineRateOf(int fd) {
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) return 0;
  // speed_t values are symbolic codes, not rates, so a table lookup converts them: B9600 gives
  // 9600, a code outside the table gives 0, as does a failed tcgetattr.
  static constexpr struct {
    speed_t code;
    int bitsPerSecond;
  } kRates[] = {{B300, 300},       {B600, 600},       {B1200, 1200},     {B2400, 2400},
                {B4800, 4800},     {B9600, 9600},     {B19200, 19200},   {B38400, 38400},
                {B57600, 57600},   {B115200, 115200}, {B230400, 230400}, {B460800, 460800},
                {B921600, 921600}};
  const speed_t speed = cfgetospeed(&tio);
  for (const auto& r : kRates)
    if (r.code == speed) return r.bitsPerSecond;
  return 0;
}

// True when nothing is at path or a symbolic link there was unlinked; false, with a reason, when
// any other kind of file is there, so it is never deleted. An unlink failure is not reported here;
// symlink then fails on the taken path.
bool RemoveOwnLink(const std::string& path, std::string* error) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return true;
  if (!S_ISLNK(st.st_mode)) {
    if (error) *error = path + " exists and is not a symbolic link";
    return false;
  }
  unlink(path.c_str());
  return true;
}

// A pair in raw mode (no echo of what either end writes, no CR/LF translation), its
// master end not blocking, and a symbolic link at `path` to its terminal end.
bool OpenLinkedPair(const std::string& path, int& master, int& slave, std::string& device, std::string* error) {
  char name[256] = {};
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    if (error) *error = std::string("cannot open a pseudo-terminal pair: ") + std::strerror(errno);
    return false;
  }
  termios tio{};
  tcgetattr(slave, &tio);
  // Raw mode on the terminal end lets the tool's binary frames pass unchanged.
  cfmakeraw(&tio);
  tcsetattr(slave, TCSANOW, &tio);
  // Only the master, the end this thread reads and writes, is non-blocking, so readRequests,
  // readTaps and flushTaps can loop until the master has nothing or no room.
  SetFlag(master, F_GETFL, F_SETFL, O_NONBLOCK);
  SetFlag(master, F_GETFD, F_SETFD, FD_CLOEXEC);
  SetFlag(slave, F_GETFD, F_SETFD, FD_CLOEXEC);
  if (!RemoveOwnLink(path, error) || symlink(name, path.c_str()) != 0) {
    // The message is filled only when RemoveOwnLink left none, so its reason wins; otherwise errno
    // comes from symlink. Both ends are closed and reset to -1.
    if (error && error->empty()) *error = "cannot link " + path + ": " + std::strerror(errno);
    close(master);
    close(slave);
    master = slave = -1;
    return false;
  }
  device = name;
  return true;
}

// Removes the link at `path` if it still points to `device`.
void RemoveLinkTo(const std::string& path, const std::string& device) {
  char target[256] = {};
  // readlink does not terminate the name, so the length n bounds the comparison; a link now
  // pointing to another device is left alone.
  const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
  if (n > 0 && device == std::string(target, static_cast<std::size_t>(n))) unlink(path.c_str());
}

}  // namespace

// The Line gets the modules, fault plan and seed; living and the frame gap are applied before any
// thread serves.
PtyLine::PtyLine(Options options)
    : options_(std::move(options)), line_(options_.modules, options_.faults, options_.seed) {
  line_.setLiving(options_.living);
  line_.setGapMs(options_.gapMs);
}

PtyLine::~PtyLine() { stop(); }

// Opens into locals and publishes all three values under mutex_ only once everything succeeded, so
// serve never polls a half-made pair.
bool PtyLine::openPair(std::string* error) {
  int master = -1;
  int slave = -1;
  std::string name;
  if (!OpenLinkedPair(options_.linkPath, master, slave, name, error)) return false;
  std::lock_guard lock(mutex_);
  master_ = master;
  slave_ = slave;
  device_ = name;
  return true;
}

// One pair per path in order; if one fails, closeTaps undoes those already made, leaving taps_
// empty.
bool PtyLine::openTaps(std::string* error) {
  for (const std::string& path : options_.tapPaths) {
    Tap tap;
    tap.path = path;
    if (!OpenLinkedPair(path, tap.master, tap.slave, tap.device, error)) {
      closeTaps();
      return false;
    }
    taps_.push_back(std::move(tap));
  }
  return true;
}

// Runs only when no thread is serving (a failed start, or stop after the join), since taps_
// belongs to that thread.
void PtyLine::closeTaps() {
  for (Tap& tap : taps_) {
    RemoveLinkTo(tap.path, tap.device);
    close(tap.master);
    close(tap.slave);
  }
  taps_.clear();
}

void PtyLine::closePair() {
  std::lock_guard lock(mutex_);
  // With no pair open, as after a drop or a second call, nothing is done.
  if (master_ < 0) return;
  RemoveLinkTo(options_.linkPath, device_);
  close(master_);
  close(slave_);
  master_ = slave_ = -1;
}

// Order matters: the wake pipe, then pair and taps, then the thread, so serve finds every
// descriptor in place. A failure undoes the earlier steps so start can be tried again; an already
// running line returns true.
bool PtyLine::start(std::string* error) {
  if (running()) return true;
  if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
    if (error) *error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  if (!openPair(error) || !openTaps(error)) {
    closePair();
    close(wake_[0]);
    close(wake_[1]);
    wake_[0] = wake_[1] = -1;
    return false;
  }
  thread_ = std::thread([this] { serve(); });
  return true;
}

void PtyLine::stop() {
  if (thread_.joinable()) {
    const char quit = 'q';
    (void)!write(wake_[1], &quit, 1);
    thread_.join();
  }
  closePair();
  closeTaps();
  for (int& fd : wake_) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  outgoing_.clear();
}

std::string PtyLine::devicePath() const {
  std::lock_guard lock(mutex_);
  return device_;
}

void PtyLine::runOnThread(char command) {
  std::unique_lock lock(commandMutex_);
  // serve clears commandPending_ and notifies only after handling 'd'; the predicate form of wait
  // also covers spurious wakeups.
  commandPending_ = true;
  (void)!write(wake_[1], &command, 1);
  commandDone_.wait(lock, [this] { return !commandPending_; });
}

bool PtyLine::dropLine() {
  // Without a serving thread the pair is closed here; otherwise the thread closes it itself,
  // together with its queued replies, so nothing is closed under a running poll or write. Returns
  // true either way.
  if (!running()) {
    closePair();
    return true;
  }
  runOnThread('d');
  return true;
}

bool PtyLine::restoreLine(std::string* error) {
  {
    std::lock_guard lock(mutex_);
    if (master_ >= 0) return true;
  }
  // Opening the pair touches no descriptor the line's thread polls: it only
  // starts polling the new master once the lock has published it.
  return openPair(error);
}

void PtyLine::serve() {
  auto last = Clock::now();
  int64_t carryMicros = 0;
  for (;;) {
    int master;
    {
      std::lock_guard lock(mutex_);
      // A copy is polled; a pair changed meanwhile is picked up on the next pass.
      master = master_;
    }
    int timeout = kIdleTickMs;
    if (!outgoing_.empty()) {
      // The timeout shrinks to the first reply's due time, rounded up so poll does not wake early;
      // an overdue reply gives 0.
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(outgoing_.front().due - Clock::now());
      timeout = std::max<int>(0, std::min<int>(timeout, static_cast<int>(wait.count())));
    }
    // The wake pipe, the link's master (ignored by poll while it is -1), the taps'.
    std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {master, POLLIN, 0}};
    // POLLOUT only for a partly written reply waiting for room; a fresh due reply is tried on
    // every pass anyway.
    if (!outgoing_.empty() && outgoing_.front().written > 0) fds[1].events |= POLLOUT;
    for (const Tap& tap : taps_)
      fds.push_back({tap.master, static_cast<short>(POLLIN | (tap.backlog.empty() ? 0 : POLLOUT)), 0});
    poll(fds.data(), fds.size(), timeout);
    std::vector<short> tapEvents;
    // Tap events start at index 2, in taps_ order, which readTaps relies on.
    for (std::size_t i = 2; i < fds.size(); ++i) tapEvents.push_back(fds[i].revents);
    readTaps(tapEvents);

    if (fds[0].revents & POLLIN) {
      char commands[16];
      const ssize_t n = read(wake_[0], commands, sizeof commands);
      for (ssize_t i = 0; i < n; ++i) {
        // 'q' returns at once; command bytes after it in the same read are not handled.
        if (commands[i] == 'q') return;
        if (commands[i] == 'd') {
          closePair();
          outgoing_.clear();
          std::lock_guard lock(commandMutex_);
          commandPending_ = false;
          commandDone_.notify_all();
        }
      }
      continue;  // the pair may have changed
    }

    const auto now = Clock::now();
    carryMicros += std::chrono::duration_cast<std::chrono::microseconds>(now - last).count();
    last = now;
    if (carryMicros >= 1000) {
      std::vector<Exchange> ended;
      {
        std::lock_guard lock(mutex_);
        ended = line_.advance(carryMicros / 1000);
      }
      carryMicros %= 1000;
      // Exchanges the Line reports as ended by elapsed time are scheduled like replies to freshly
      // received bytes.
      schedule(std::move(ended), now);
    }
    if (master >= 0 && (fds[1].revents & POLLIN)) readRequests();
    writeReplies();
    flushTaps();
  }
}

// Drains each readable tap until read returns 0 or fails; the bytes are only counted, and the lock
// is taken only when some arrived.
void PtyLine::readTaps(const std::vector<short>& events) {
  uint64_t in = 0;
  for (std::size_t i = 0; i < events.size() && i < taps_.size(); ++i) {
    if (!(events[i] & POLLIN)) continue;
    uint8_t chunk[4096];
    ssize_t n;
    while ((n = read(taps_[i].master, chunk, sizeof chunk)) > 0) in += static_cast<uint64_t>(n);
  }
  if (in == 0) return;
  std::lock_guard lock(mutex_);
  tapBytesIn_ += in;
}

// Each tap keeps at most kMostTapBacklog bytes; the tail of this chunk that does not fit is
// dropped and counted per tap, e.g. with 65530 waiting and 10 arriving, 6 are kept and 4 dropped.
void PtyLine::hear(const uint8_t* bytes, std::size_t count) {
  uint64_t dropped = 0;
  for (Tap& tap : taps_) {
    const std::size_t room = kMostTapBacklog - std::min(kMostTapBacklog, tap.backlog.size());
    const std::size_t kept = std::min(room, count);
    tap.backlog.insert(tap.backlog.end(), bytes, bytes + kept);
    dropped += count - kept;
  }
  flushTaps();
  if (dropped == 0) return;
  std::lock_guard lock(mutex_);
  tapBytesDropped_ += dropped;
}

// write needs contiguous bytes, so up to 4096 are copied out of the deque, and only what write
// accepted is erased; a full or failing master stops that tap until POLLOUT reports room.
void PtyLine::flushTaps() {
  for (Tap& tap : taps_) {
    while (!tap.backlog.empty()) {
      uint8_t chunk[4096];
      const std::size_t n = std::min(sizeof chunk, tap.backlog.size());
      std::copy(tap.backlog.begin(), tap.backlog.begin() + static_cast<std::ptrdiff_t>(n), chunk);
      const ssize_t written = write(tap.master, chunk, n);
      if (written <= 0) break;
      tap.backlog.erase(tap.backlog.begin(), tap.backlog.begin() + written);
    }
  }
}

// Reads until the master is empty or closed, taking mutex_ per read so a close by closePair cannot
// happen mid-read. All bytes go to the taps first, then to the Line as one chunk at the rate seen
// at the last read.
void PtyLine::readRequests() {
  Bytes bytes;
  uint8_t chunk[4096];
  int rate = 0;
  for (;;) {
    ssize_t n;
    {
      std::lock_guard lock(mutex_);
      if (master_ < 0) break;
      n = read(master_, chunk, sizeof chunk);
      // The bytes came at the rate the port is set to now: the tool sets its rate
      // before it writes, and a real module hears a request only at its own rate.
      if (n > 0) rate = LineRateOf(master_);
    }
    if (n <= 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  if (bytes.empty()) return;
  hear(bytes.data(), bytes.size());
  std::vector<Exchange> exchanges;
  {
    std::lock_guard lock(mutex_);
    line_.setLineRate(rate);
    exchanges = line_.receive(bytes);
  }
  schedule(std::move(exchanges), Clock::now());
}

// Each reply is due its wire time after now at options_.baud, e.g. 8 bytes at 9600 wait 8333 µs;
// with baud 0 it is due at once. Exchanges without a reply still set lastRequestAt_ and reach the
// hook, which runs without the lock.
void PtyLine::schedule(std::vector<Exchange> exchanges, Clock::time_point now) {
  if (exchanges.empty()) return;
  Hook hook;
  {
    std::lock_guard lock(mutex_);
    lastRequestAt_ = now;
    hook = onRequest_;
  }
  // Notified after the lock is released so waitFor re-evaluates its predicate.
  changed_.notify_all();
  for (auto& e : exchanges) {
    if (hook) hook(e, now);
    if (e.reply.empty()) continue;
    const auto due = now + std::chrono::microseconds(WireTimeMicros(e.reply.size(), options_.baud));
    outgoing_.push_back({std::move(e), due, 0});
    if (outgoing_.size() > kMostRepliesHeld) outgoing_.pop_front();
  }
}

// Writes due replies in queue order; a partial write advances written and returns, so no later
// reply overtakes it. EAGAIN or EINTR retries on a later pass; any other error discards that
// reply. Only a fully written reply is counted, timed and passed to the hook.
void PtyLine::writeReplies() {
  while (!outgoing_.empty()) {
    Outgoing& o = outgoing_.front();
    if (o.due > Clock::now()) return;
    const Bytes& bytes = o.exchange.reply;
    ssize_t n;
    {
      std::lock_guard lock(mutex_);
      // A dropped pair discards every queued reply.
      if (master_ < 0) {
        outgoing_.clear();
        return;
      }
      n = write(master_, bytes.data() + o.written, bytes.size() - o.written);
    }
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) return;
      outgoing_.pop_front();
      continue;
    }
    // Taps hear exactly what write accepted, keeping the line's byte order.
    hear(bytes.data() + o.written, static_cast<std::size_t>(n));
    o.written += static_cast<std::size_t>(n);
    if (o.written < bytes.size()) return;
    const auto at = Clock::now();
    Hook hook;
    {
      std::lock_guard lock(mutex_);
      lastReplyWrittenAt_ = at;
      ++repliesWritten_;
      hook = onReplyWritten_;
    }
    changed_.notify_all();
    if (hook) hook(o.exchange, at);
    outgoing_.pop_front();
  }
}

std::vector<Module> PtyLine::modules() const {
  std::lock_guard lock(mutex_);
  return line_.modules();
}

// Searches by current address, so a module renumbered by an address or parameter write is found
// under its new station.
std::optional<Module> PtyLine::module(uint8_t station) const {
  std::lock_guard lock(mutex_);
  for (const auto& m : line_.modules())
    if (m.address == station) return m;
  return std::nullopt;
}

// edit runs with mutex_ held, which is not recursive, so it must not call this object's locking
// members.
bool PtyLine::editModule(uint8_t station, const std::function<void(Module&)>& edit) {
  std::lock_guard lock(mutex_);
  Module* m = line_.find(station);
  if (!m) return false;
  edit(*m);
  return true;
}

void PtyLine::withLine(const std::function<void(Line&)>& use) {
  std::lock_guard lock(mutex_);
  use(line_);
}

Counts PtyLine::counts() const {
  std::lock_guard lock(mutex_);
  return line_.counts();
}

uint64_t PtyLine::bytesWrittenToTaps() const {
  std::lock_guard lock(mutex_);
  return tapBytesIn_;
}

uint64_t PtyLine::bytesDroppedForTaps() const {
  std::lock_guard lock(mutex_);
  return tapBytesDropped_;
}

uint64_t PtyLine::repliesWritten() const {
  std::lock_guard lock(mutex_);
  return repliesWritten_;
}

void PtyLine::setFaults(FaultPlan plan) {
  std::lock_guard lock(mutex_);
  line_.setFaults(plan);
}

void PtyLine::setLiving(bool living) {
  std::lock_guard lock(mutex_);
  line_.setLiving(living);
}

void PtyLine::onRequest(Hook hook) {
  std::lock_guard lock(mutex_);
  onRequest_ = std::move(hook);
}

void PtyLine::onReplyWritten(Hook hook) {
  std::lock_guard lock(mutex_);
  onReplyWritten_ = std::move(hook);
}

PtyLine::Clock::time_point PtyLine::lastRequestAt() const {
  std::lock_guard lock(mutex_);
  return lastRequestAt_;
}

PtyLine::Clock::time_point PtyLine::lastReplyWrittenAt() const {
  std::lock_guard lock(mutex_);
  return lastReplyWrittenAt_;
}

// done is evaluated under mutex_; changed_ is notified after each scheduled batch and each fully
// written reply.
bool PtyLine::waitFor(const std::function<bool(const Counts&, uint64_t)>& done,
                      std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout,
                           [&] { return done(line_.counts(), repliesWritten_); });
}

}  // namespace sim
