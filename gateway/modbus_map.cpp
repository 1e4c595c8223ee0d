#include "gateway/modbus_map.h"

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
