#pragma once

// The module's address map: the start registers and bits its requests name, and by
// which a reply is read (a reply does not carry them).
constexpr int kTimerValues = 0;      // registers 0..15, timer current values
constexpr int kCounterValues = 16;   // registers 16..31, counter current values
constexpr int kStateRegister = 32;   // run/debug state; also the start of the parameter read
constexpr int kAddressRegister = 33; // station address
constexpr int kBaudRegister = 34;    // line-rate index
constexpr int kImageRegister = 48;   // the 7-byte DI/DO/V image
constexpr int kFirstDoBit = 24;      // DO 0..11 are bits 24..35
constexpr int kTimerFlags = 36;      // bits 36..51
constexpr int kCounterFlags = 52;    // bits 52..67
constexpr int kFirstVBit = 68;       // V 0..15 are bits 68..83
constexpr int kSysRegister = 496;    // the parameter block's write
