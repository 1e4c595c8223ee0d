#include "link/scan_results.h"

#include "shell/csv_text.h"
#include "shell/number_text.h"

namespace {

std::string TimeText(const DateTime& d) {
  return ZeroPadded(d.Year, 4) + "-" + ZeroPadded(d.Month, 2) + "-" + ZeroPadded(d.Day, 2) + " " +
         ZeroPadded(d.Hour, 2) + ":" + ZeroPadded(d.Minute, 2) + ":" + ZeroPadded(d.Second, 2);
}

}  // namespace

std::string ScanResultsCsv(const std::vector<FoundModule>& found) {
  // Regular names, the same in every language, as the trend's CSV and korvex88-cli's
  // --json have them, so that a script reads any of the tool's files alike.
  std::string csv = std::string(kUtf8Bom) + "address,framing,rate,identity,version,found" + "\n";
  for (const FoundModule& m : found) {
    const std::string fields[] = {PlainDecimal(m.Address), m.AsciiMode == 0 ? "RTU" : "ASCII", m.Rate,
                                  m.Identity, m.Version, TimeText(m.FoundAt)};
    for (std::size_t i = 0; i < std::size(fields); ++i) csv += (i ? "," : "") + CsvField(fields[i]);
    csv += "\n";
  }
  return csv;
}
