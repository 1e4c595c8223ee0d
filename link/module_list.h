#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/tool.h"

// The module list ModNO beyond what a scan adds to it: what an entry says, a module
// typed into its edit field, and a list put back as an earlier run left it.

// A module as the lists beyond 扫描模块's own name it, one way everywhere: address,
// framing and, where known, rate: "MOD(7) RTU 19200", "MOD(3) ASCII".
std::string ModuleName(int address, bool ascii, const std::string& rate = {});

// An entry's caption: "MOD(3)" as 扫描模块 lists it, or as the wide scan found it,
// with its framing and rate: "MOD(7) RTU 19200".
std::string ModuleEntryCaption(const FoundModule& module);

// A station and its framing, as typed into the list's edit field: "3A", "A3",
// "3 ASCII" or "MOD(3) ASCII" for ASCII; "3R", "3 RTU", "MOD(3) RTU", or the address
// alone, for RTU. Any case, blanks around the parts. The address is 1 to 255.
struct TypedModule {
  int Address = 0;
  int16_t AsciiMode = 0;  // -1 ASCII, 0 RTU
};
std::optional<TypedModule> ParseTypedModule(const std::string& text);
// Whether the list's edit field holds a text of the user's own, which Start takes for
// a typed module: not blank, and no entry's caption (a caption left in the field
// with no entry selected is no module typed; Start polls the address box then).
bool TypedIntoList(const ComboBox& list);
// How the edit field shows a typed module put back at start-up: "MOD(3) ASCII".
std::string TypedModuleText(const TypedModule& module);

// The modules of an earlier scan, listed as that scan left them: entry k, slot k, each
// slot with its module's address and framing. The entry `selected` (-1 for none) is
// picked: its slot is the one in use and the address box shows its address, so that
// Start polls it in its framing. At most the list's 510 entries are taken.
void ListKeptModules(Tool& t, const std::vector<FoundModule>& modules, int selected);

// Status text of Start when the list's edit field holds no module.
extern const char* const kBadModuleText;
