/*
 * Builds the module list's captions, reads a module typed into its edit field, and refills the
 * list and the tool's module table from an earlier scan. ModuleName is the one caption format
 * shared by ModuleEntryCaption and TypedModuleText.
 */
#include "link/module_list.h"

#include <algorithm>
#include <regex>

#include "link/scan_progress.h"
#include "shell/number_text.h"
#include "shell/translation.h"

const char* const kBadModuleText =
    TR_NOOP("Link", "模块号无效：请从列表中选择模块，或输入地址和帧格式，如 3A（ASCII）或 3R（RTU）");

std::string ModuleName(int address, bool ascii, const std::string& rate) {
  return "MOD(" + PlainDecimal(address) + ") " + (ascii ? "ASCII" : "RTU") + (rate.empty() ? std::string() : " " + rate);
}

std::string ModuleEntryCaption(const FoundModule& module) {
  if (module.ListedWithRate) return ModuleName(module.Address, module.AsciiMode != 0, module.Rate);
  // An address of 0 shows as "MOD()".
  return "MOD(" + (module.Address == 0 ? std::string() : PlainDecimal(module.Address)) + ")";
}

std::optional<TypedModule> ParseTypedModule(const std::string& text) {
  // Longer texts are rejected before the regex runs, which bounds its work.
  if (text.size() > 64) return std::nullopt;
  // The framing before or after the address, never both; the address bare or as the
  // list writes it.
  static const std::regex pattern(R"(^\s*(?:(ASCII|RTU|A|R)\s*)?(?:MOD\s*\(\s*(\d{1,3})\s*\)|(\d{1,3}))\s*(ASCII|RTU|A|R)?\s*$)",
                                  std::regex::icase);
  std::smatch m;
  // Group 1 is a leading framing, 2 an address inside MOD(), 3 a bare address, and 4 a trailing
  // framing. A framing on both sides, as in "A3R", is rejected.
  if (!std::regex_match(text, m, pattern) || (m[1].matched && m[4].matched)) return std::nullopt;
  // The regex lets up to three digits through; the range check rejects "0" and "300".
  const auto address = ParseWholeNumber(m[2].matched ? m[2].str() : m[3].str(), 1, 255);
  if (!address) return std::nullopt;
  const std::string framing = m[1].matched ? m[1].str() : m[4].str();
  // Only the first letter decides the framing; "R", "RTU" or no framing at all mean RTU.
  const bool ascii = !framing.empty() && (framing[0] == 'A' || framing[0] == 'a');
  return TypedModule{static_cast<int>(*address), static_cast<int16_t>(ascii ? -1 : 0)};
}

bool TypedIntoList(const ComboBox& list) {
  // The text counts as typed when it has a character other than blank or tab and matches no
  // entry's caption.
  return list.Text.find_first_not_of(" \t") != std::string::npos && list.IndexOf(list.Text) < 0;
}

std::string TypedModuleText(const TypedModule& module) { return ModuleName(module.Address, module.AsciiMode != 0); }

void ListKeptModules(Tool& t, const std::vector<FoundModule>& modules, int selected) {
  MainWindow& w = t.Form1;
  ModuleTableRecord& mt = t.ModuleTable;
  w.ModNO.Clear();
  t.FoundModules.clear();
  // Modules beyond kScanListLimit are dropped, and entry k and table slot k always describe the
  // same module.
  const int count = std::min<int>(static_cast<int>(modules.size()), kScanListLimit);
  for (int k = 0; k < count; ++k) {
    const FoundModule& m = modules[k];
    w.ModNO.AddItem(ModuleEntryCaption(m));
    mt.Addr[k] = m.Address;
    mt.AsciiMode[k] = m.AsciiMode;
    t.FoundModules.push_back(m);
  }
  // An out-of-range selection leaves nothing picked, and Current and the address box keep their
  // earlier values.
  if (selected < 0 || selected >= count) return;
  w.ModNO.Select(selected);
  mt.Current = static_cast<int16_t>(selected);
  w.Address.Text = PlainDecimal(mt.Addr[selected]);
}
