// What the fuzz targets share: a fresh headless machine per input, the input as a file in a
// scratch folder, and a run that may end the program through the error report.
#pragma once

#include "platform/headless/headless.h"
#include "platform/pc/system.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fuzz {

// Moves into a scratch folder of its own once, in the system's temporary folder, so the
// loaders' bare names land there; the folder goes again when the run ends.
inline void EnterScratchFolder() {
    static std::string folder;
    if (!folder.empty()) return;
    std::string pattern = (std::filesystem::temp_directory_path() / "quibbo-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) std::abort();
    folder = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
}

inline void WriteInput(const char* name, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(name, "wb");
    if (file == nullptr) std::abort();
    if (size != 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

// Runs a step that may stop the program; only the error report's way out is allowed.
template <typename Step> void RunGuarded(Step step) {
    try {
        step();
    } catch (const platform::ProgramEnd& end) {
        // A stop must carry a DOS error number, never the success code.
        if (end.code == 0) std::abort();
    }
}

} // namespace fuzz
