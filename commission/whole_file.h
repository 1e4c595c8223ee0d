#pragma once
#include <cstddef>
#include <string>

// Small files of the tool's own (a module's saved settings, a placement's progress and
// log) read with a bound and saved whole: the bytes go to a scratch file beside the
// target, every write's count is checked, the scratch is flushed to the disk and only
// then renamed over the target, so a full disk or a killed program leaves the old file
// as it was. A target that is there but is no regular file (a FIFO, a device) is
// refused: writing to it could block, and renaming over it would destroy it.

// False with the reason ("无法写入 <path>：<why>") in `error`.
bool SaveFileWhole(const std::string& path, const std::string& bytes, std::string& error);

// The whole file if it is a regular file of at most `limit` bytes; false with the
// reason in `error` (a FIFO is refused before it is opened, so nothing waits on it).
bool ReadSmallFile(const std::string& path, std::size_t limit, std::string& text, std::string& error);
