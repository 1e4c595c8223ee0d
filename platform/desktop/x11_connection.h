#pragma once

class QGuiApplication;

// Lets the connection to the X server take a poll's repaints without waiting. The
// window's images go to the server on its socket (a few value boxes an exchange, some
// 20 to 40 KB); a local socket counts as writable only while what the server has not
// read yet stays under a quarter of its send buffer, so with the system's default
// buffer the program stopped for the server two or three times a flush, each a
// wake-up of its own. The buffer asked for is 1 MB; the system may grant less
// (net.core.wmem_max), never less than it had. No-op on any platform but X11.
// Returns the send buffer in bytes afterwards, or -1 when there is no X connection.
int WidenX11SendBuffer(QGuiApplication& app);
