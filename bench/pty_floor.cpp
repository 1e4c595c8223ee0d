/*
 * Measures the direct path's floor on the pseudo-terminal. It opens the device raw at the line's
 * rate, then for each of count exchanges writes the request and polls and reads until replyBytes
 * have come. Each sample is the ms from the recorder's time for reply i's last byte to the end of
 * the read. It stops at the first failure or one-second silence; rates not in SpeedOf give no
 * samples.
 */
#include "bench/pty_floor.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "bench/line_recorder.h"

namespace {

speed_t SpeedOf(int baud) {
  switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    // B0 marks a rate not handled here, which MeasurePtyFloor turns into an empty result.
    default: return B0;
  }
}

}  // namespace

std::vector<double> MeasurePtyFloor(const std::string& device, int baud, LineRecorder& recorder,
                                    const std::vector<uint8_t>& request, size_t replyBytes,
                                    int count) {
  std::vector<double> samples;
  if (SpeedOf(baud) == B0) return samples;
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return samples;
  termios raw{};
  tcgetattr(fd, &raw);
  cfmakeraw(&raw);
  cfsetspeed(&raw, SpeedOf(baud));
  tcsetattr(fd, TCSANOW, &raw);
  // Bytes left on the line are dropped, so the first read sees only its reply.
  tcflush(fd, TCIOFLUSH);

  // Reset makes the recorder's reply index match the loop index i.
  recorder.Reset();
  // 256 extra bytes so a read can take more than the expected reply without running out of room.
  std::vector<uint8_t> buffer(replyBytes + 256);
  for (int i = 0; i < count; ++i) {
    if (write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) break;
    size_t got = 0;
    bool whole = true;
    while (got < replyBytes) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 1000) <= 0) {
        whole = false;
        break;
      }
      const ssize_t n = read(fd, buffer.data() + got, buffer.size() - got);
      if (n > 0) got += static_cast<size_t>(n);
    }
    const double readNs = NowNs();
    if (!whole) break;
    const double writtenNs = recorder.ReplyWrittenNs(static_cast<size_t>(i), std::chrono::seconds(1));
    if (writtenNs < 0) break;
    samples.push_back((readNs - writtenNs) / 1e6);
  }
  close(fd);
  return samples;
}
