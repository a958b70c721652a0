// DOS file services on Win32, for the backends built for Windows: the same hook, handles and
// replacement save as posix_files.h declares, over Win32 handles, with Windows' error numbers
// mapped onto the DOS ones.
#pragma once

#include "platform/posix/posix_files.h"

#include <cstdint>
#include <string>

namespace platform::windows {

// The DOS error number for a Win32 error (GetLastError). The first ones are DOS's own numbers,
// which Windows kept: 2 file not found, 3 path not found, 4 too many open files, 5 access denied.
uint16_t DosErrorForWin32(uint32_t win32Error);

// A UTF-8 path as Windows takes it, and back: the paths of the Windows build are UTF-8 inside,
// so a player called "Jürgen" finds the same folders as the system names them.
std::wstring WidePath(const std::string& utf8);
std::string Utf8Path(const std::wstring& wide);

} // namespace platform::windows
