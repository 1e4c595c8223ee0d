#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "link/module_poll.h"
#include "protocol/module_image.h"

// The standard Modbus map korvex88-gateway's Modbus TCP server gives each module (its
// unit id is the module's station address), every address from 0:
//   coils              0..11  DO 0..11,  12..27  V 1..16                  (read, FC 5 and 15 write)
//   discrete inputs    0..22  DI 1..23,  23..38  timer flags 1..16,
//                      39..54 counter flags 1..16,  55  the state (1 debug)
//   input registers    0..15  timer values 1..16,  16..31  counter values 1..16
//   holding registers  0 address, 1 rate index, 2 serial (high word), 3 serial (low word),
//                      4 year, 5 month, 6 day, 7 hour, 8 minute, 9 second, 10 the state byte
constexpr int kModbusCoils = 28;
constexpr int kModbusDiscreteInputs = 56;
constexpr int kModbusInputRegisters = 32;
constexpr int kModbusHoldingRegisters = 11;
constexpr int kFirstVCoil = 12;

struct ModbusTables {
  std::array<uint8_t, kModbusCoils> coils{};
  std::array<uint8_t, kModbusDiscreteInputs> discrete{};
  std::array<uint16_t, kModbusInputRegisters> input{};
  std::array<uint16_t, kModbusHoldingRegisters> holding{};
};

// The tables of a module as its image holds it; none while any part of the map has not
// been read yet (a value never read is not a zero).
std::optional<ModbusTables> TablesOf(const ModuleImage& image);

// The write of one coil as the module's own request: DO or V bit, on or off.
std::optional<ModuleCommand> CoilCommand(int station, int coil, bool on);

// Which unit ids a server answers for: a configured module (1..247). The rest get
// exception 0x0A (no path to such a unit).
bool IsModuleUnit(int unit);

// What the server does with a request as libmodbus read it (the MBAP header of `header`
// bytes, the unit id its last byte, then the PDU; `n` bytes in all):
//   Close       no request: the protocol id is not 0, the header's length does not hold,
//               or a request cut short; the connection ends
//   Exception   refused with `exception`; for a function libmodbus does not know, first
//               the `drain` bytes the header says follow what it read
//   Read        answered from the module's tables (libmodbus checks addresses and counts)
//   WriteCoils  the coils to write, in order, each on or off
struct ModbusAction {
  enum class Kind { Close, Exception, Read, WriteCoils } kind = Kind::Close;
  int unit = 0;
  int exception = 0;
  int drain = 0;
  std::vector<std::pair<int, bool>> coils;
};
ModbusAction DecideModbus(const uint8_t* adu, int n, int header, const std::function<bool(int unit)>& configured);
