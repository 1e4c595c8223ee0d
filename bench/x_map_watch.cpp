/*
 * Watches an X display from outside: it connects as an ordinary client, asks for substructure
 * notifications on the root window, then waits for the first MapNotify of a window that is not
 * override-redirect. The event is stamped with the monotonic time it was read, and the window's
 * size is then asked of the server. Open must succeed before WaitForMap; otherwise WaitForMap
 * returns an empty Mapped at once.
 */
#include "bench/x_map_watch.h"

#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>

#include "bench/spawn.h"

XMapWatch::~XMapWatch() {
  if (connection_ != nullptr) xcb_disconnect(connection_);
}

bool XMapWatch::Open(const std::string& display) {
  // The server may still be busy with the last program's leaving: a few tries.
  for (int attempt = 0; attempt < 20; ++attempt) {
    // Each try starts from a fresh connection, so an earlier failed one is dropped first.
    if (connection_ != nullptr) xcb_disconnect(connection_);
    connection_ = xcb_connect(display.c_str(), nullptr);
    if (!xcb_connection_has_error(connection_)) break;
    // Twenty tries 50 ms apart give the server about one second.
    usleep(50000);
  }
  if (xcb_connection_has_error(connection_)) return false;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  if (screen == nullptr) return false;
  root_ = screen->root;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
  // The listening is in place once the server has answered a request after it.
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  return true;
}

XMapWatch::Mapped XMapWatch::WaitForMap(int timeoutMs) {
  Mapped mapped;
  if (connection_ == nullptr) return mapped;
  const double deadline = MonotonicNs() + timeoutMs * 1e6;
  for (;;) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      const double at = MonotonicNs();
      // The top bit of response_type marks an event sent by another client; masking it off keeps
      // those too.
      const uint8_t type = event->response_type & 0x7F;
      if (type == XCB_MAP_NOTIFY) {
        const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
        if (!map->override_redirect) {
          mapped.Window = map->window;
          mapped.AtNs = at;
        }
      }
      std::free(event);
      if (mapped.Window != 0) {
        auto* geometry = xcb_get_geometry_reply(
            connection_, xcb_get_geometry(connection_, mapped.Window), nullptr);
        if (geometry != nullptr) {
          mapped.Width = geometry->width;
          mapped.Height = geometry->height;
          std::free(geometry);
        }
        return mapped;
      }
    }
    const double left = deadline - MonotonicNs();
    if (left <= 0 || xcb_connection_has_error(connection_)) return mapped;
    pollfd p{xcb_get_file_descriptor(connection_), POLLIN, 0};
    // The wait is rounded down to whole milliseconds, so one is added: 0.4 ms left gives a 1 ms
    // wait, not a 0 ms one that would spin.
    poll(&p, 1, static_cast<int>(left / 1e6) + 1);
  }
}
