/*
 * Turns a module's image into the Modbus tables its unit serves, and turns a coil write into a
 * module command. It also decides what a Modbus TCP request, as libmodbus read it, leads to.
 * DecideModbus comes first for each request: a Read is answered from the tables of TablesOf, while
 * WriteCoils hands over address/value pairs in the coil numbering that CoilCommand takes.
 */
#include "gateway/modbus_map.h"

// Returns nothing until every image part and the parameters are known; any nonzero bit counts as
// 1.
std::optional<ModbusTables> TablesOf(const ModuleImage& image) {
  for (int part = 0; part < kImageParts; ++part)
    if (!image.Known(static_cast<ImagePart>(part))) return std::nullopt;
  if (!image.ParamsKnown()) return std::nullopt;
  ModbusTables t;
  for (int i = 0; i < 12; ++i) t.coils[i] = image.Do[i] != 0;
  for (int i = 0; i < 16; ++i) t.coils[kFirstVCoil + i] = image.V[i] != 0;
  for (int i = 0; i < 23; ++i) t.discrete[i] = image.Di[i] != 0;
  for (int i = 0; i < 16; ++i) {
    t.discrete[23 + i] = image.TimerFlags[i] != 0;
    t.discrete[39 + i] = image.CounterFlags[i] != 0;
    t.input[i] = static_cast<uint16_t>(image.TimerValues[i]);
    t.input[16 + i] = static_cast<uint16_t>(image.CounterValues[i]);
  }
  t.discrete[55] = image.RunState != 0;
  const SysParamRecord& p = image.Params;
  // The serial's high word goes first: 0x00012345 gives 0x0001, then 0x2345.
  t.holding = {p.Address,
               p.BaudIndex,
               static_cast<uint16_t>((p.SerialNo >> 16) & 0xFFFF),
               static_cast<uint16_t>(p.SerialNo & 0xFFFF),
               static_cast<uint16_t>(p.Year),
               p.Month,
               p.Day,
               p.Hour,
               p.Minute,
               p.Second,
               p.State};
  return t;
}

std::optional<ModuleCommand> CoilCommand(int station, int coil, bool on) {
  ModuleCommand c;
  c.Address = station;
  c.On = on;
  // Coil 15, for instance, becomes V index 3, the map's V4.
  if (coil >= 0 && coil < kFirstVCoil) {
    c.Kind = RequestKind::WriteDo;
    c.Index = coil;
  } else if (coil >= kFirstVCoil && coil < kModbusCoils) {
    c.Kind = RequestKind::WriteV;
    c.Index = coil - kFirstVCoil;
  } else {
    return std::nullopt;
  }
  return c;
}

bool IsModuleUnit(int unit) { return unit >= 1 && unit <= 247; }

namespace {

int Word(const uint8_t* q, int at) { return (q[at] << 8) | q[at + 1]; }

// Modbus's function codes and exception codes, as the server uses them.
constexpr int kReadCoils = 1, kReadDiscrete = 2, kReadHolding = 3, kReadInput = 4, kWriteCoil = 5,
              kWriteRegister = 6, kWriteCoils = 15, kWriteRegisters = 16, kReportId = 17, kMaskWrite = 22,
              kReadWrite = 23;
// These and the two limits below are the Modbus standard's: exception 0x0A is gateway path
// unavailable, 1968 is the most coils one FC 15 may write, and 260 is the longest TCP ADU.
constexpr int kIllegalFunction = 1, kIllegalAddress = 2, kIllegalValue = 3, kNoPath = 10;
constexpr int kMostCoilsWritten = 1968;
constexpr int kLongestAdu = 260;

}  // namespace

ModbusAction DecideModbus(const uint8_t* q, int n, int header, const std::function<bool(int)>& configured) {
  ModbusAction a;
  if (header < 7 || n <= header || n > kLongestAdu) return a;
  // libmodbus reads a request by its function; the header must say the same: protocol 0
  // and the length of what follows it.
  const int declared = Word(q, 4);
  // The MBAP length counts from the unit id, the seventh byte, on: with header 7 and n = 12, have
  // = 6.
  const int have = n - 6;
  if (Word(q, 2) != 0 || declared < have) return a;
  const int function = q[header];
  const bool known = function <= kWriteRegister || function == kWriteCoils || function == kWriteRegisters ||
                     function == kReportId || function == kMaskWrite || function == kReadWrite;
  a.unit = q[header - 1];
  // A known function with bytes still owed was cut short, so the connection closes. An unknown one
  // gets Illegal Function after `drain` bytes; for example, declared 10 with 2 read drains 8.
  if (declared > have) {
    // A function libmodbus does not know it reads no further than its code.
    if (known || declared + 6 > kLongestAdu) return a;
    a.kind = ModbusAction::Kind::Exception;
    a.exception = kIllegalFunction;
    a.drain = declared - have;
    return a;
  }
  // Every path from here that sets no other kind ends as an exception.
  a.kind = ModbusAction::Kind::Exception;
  if (!IsModuleUnit(a.unit) || !configured(a.unit)) {
    a.exception = kNoPath;
    return a;
  }
  switch (function) {
    case kReadCoils:
    case kReadDiscrete:
    case kReadHolding:
    case kReadInput: a.kind = ModbusAction::Kind::Read; return a;
    case kWriteCoil:
    case kWriteCoils: break;
    // FC 6, 16, 17, 22 and 23 are known to libmodbus but refused here.
    default: a.exception = kIllegalFunction; return a;
  }
  const int address = n >= header + 3 ? Word(q, header + 1) : -1;
  if (function == kWriteCoil) {
    if (n < header + 5) return a.kind = ModbusAction::Kind::Close, a;
    const int value = Word(q, header + 3);
    if (value != 0xFF00 && value != 0x0000) return a.exception = kIllegalValue, a;
    a.coils.push_back({address, value == 0xFF00});
  } else {
    if (n < header + 6) return a.kind = ModbusAction::Kind::Close, a;
    const int count = Word(q, header + 3);
    const int bytes = q[header + 5];
    // A count of 10 needs exactly 2 data bytes, and all of them must be present.
    if (count < 1 || count > kMostCoilsWritten || bytes != (count + 7) / 8 || n < header + 6 + bytes)
      return a.exception = kIllegalValue, a;
    // Coil k is bit k%8 of data byte k/8, lowest bit first: k = 9 is bit 1 of the second byte.
    for (int k = 0; k < count; ++k) a.coils.push_back({address + k, ((q[header + 6 + k / 8] >> (k % 8)) & 1) != 0});
  }
  // The coils are consecutive, so checking the ends covers them all. Address 20 with count 10
  // reaches 29, and the whole write is refused.
  if (a.coils.front().first < 0 || a.coils.back().first >= kModbusCoils) {
    a.coils.clear();
    return a.exception = kIllegalAddress, a;
  }
  a.kind = ModbusAction::Kind::WriteCoils;
  return a;
}
