#include "link/scan_results.h"

#include "shell/csv_text.h"
#include "shell/number_text.h"
#include "shell/translation.h"

namespace {

std::string TimeText(const DateTime& d) {
  return ZeroPadded(d.Year, 4) + "-" + ZeroPadded(d.Month, 2) + "-" + ZeroPadded(d.Day, 2) + " " +
         ZeroPadded(d.Hour, 2) + ":" + ZeroPadded(d.Minute, 2) + ":" + ZeroPadded(d.Second, 2);
}

}  // namespace

std::string ScanResultsCsv(const std::vector<FoundModule>& found) {
  //: The column names of the scan results file, separated by commas (no comma inside a name).
  std::string csv = std::string(kUtf8Bom) + Tr("Scan", "地址,格式,波特率,设备标识,版本,发现时间") + "\n";
  for (const FoundModule& m : found) {
    const std::string fields[] = {PlainDecimal(m.Address), m.AsciiMode == 0 ? "RTU" : "ASCII", m.Rate,
                                  m.Identity, m.Version, TimeText(m.FoundAt)};
    for (std::size_t i = 0; i < std::size(fields); ++i) csv += (i ? "," : "") + CsvField(fields[i]);
    csv += "\n";
  }
  return csv;
}
