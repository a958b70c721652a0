// What the Windows parts of the OS layer share among themselves: UTF-8 paths as Windows takes
// them. The paths of the Windows build are UTF-8 inside, so a player called "Jürgen" finds the
// same folders as the system names them.
#pragma once

#include <string>

namespace platform::windows {

std::wstring WidePath(const std::string& utf8);
std::string Utf8Path(const std::wstring& wide);

} // namespace platform::windows
