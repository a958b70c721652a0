// The first thing a program's main does: readies the standard streams as the system needs,
// in one place and in one order, before anything writes to them. On Windows the output is
// binary and a window program started from a console writes into that console
// (platform/windows/windows_start.cpp); POSIX's streams need nothing (posix_files.cpp).
#pragma once

namespace platform::os {

void StartProgram();

} // namespace platform::os
