#include "platform/desktop/x11_connection.h"

#include <sys/socket.h>
#include <xcb/xcb.h>

#include <QGuiApplication>

namespace {

constexpr int kWantedSendBuffer = 1 << 20;

int SendBuffer(int fd) {
  int size = 0;
  socklen_t length = sizeof size;
  if (getsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, &length) != 0) return -1;
  return size;
}

}  // namespace

int WidenX11SendBuffer(QGuiApplication& app) {
  auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return -1;
  const int fd = xcb_get_file_descriptor(x11->connection());
  const int before = SendBuffer(fd);
  if (before < 0) return -1;
  // Linux keeps twice the size asked for (its own bookkeeping included) and caps the
  // request at net.core.wmem_max, so even a capped grant is above its default.
  if (before < 2 * kWantedSendBuffer) {
    const int wanted = kWantedSendBuffer;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &wanted, sizeof wanted);
  }
  return SendBuffer(fd);
}
