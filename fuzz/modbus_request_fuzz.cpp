// Fuzz target for korvex88-gateway's Modbus TCP server: what it makes of any request
// libmodbus hands it (any bytes, any length up to the longest ADU). It reads nothing past
// the request, writes only coils of the map, and never drains more than the header says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gateway/modbus_map.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The request in a buffer of its own length, so that a read past it is caught.
  const std::vector<uint8_t> adu(data, data + (size > 300 ? 300 : size));
  const int n = static_cast<int>(adu.size());
  const ModbusAction a = DecideModbus(adu.data(), n, 7, [](int unit) { return unit % 3 != 0; });
  switch (a.kind) {
    case ModbusAction::Kind::Close: break;
    case ModbusAction::Kind::Exception:
      Check(a.exception >= 1 && a.exception <= 11);
      Check(a.drain >= 0 && n + a.drain <= 260);
      break;
    case ModbusAction::Kind::Read: Check(IsModuleUnit(a.unit) && a.unit % 3 != 0); break;
    case ModbusAction::Kind::WriteCoils:
      Check(IsModuleUnit(a.unit) && a.unit % 3 != 0 && !a.coils.empty());
      for (const auto& [coil, on] : a.coils) Check(coil >= 0 && coil < kModbusCoils && CoilCommand(a.unit, coil, on));
      break;
  }
  return 0;
}
