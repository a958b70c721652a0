// The POSIX file service: bare names found in any case, and the host's errors as DOS error
// numbers.
#include "platform/os/os_files.h"
#include "platform/pc/files.h"
#include "support.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

using PosixFilesTest = HeadlessTest;

// A bare name not in the folder as given is the file whose name matches it in any case, the
// exact name first, and of several others the first in byte order.
TEST_F(PosixFilesTest, BareNamesFindTheirFileInAnyCase) {
    struct Case {
        std::vector<const char*> files; // each holds its own name
        const char* opened;
        const char* found; // nullptr: not found, error 2
    };
    const Case cases[] = {
        {{"KLOTZO.PAL"}, "klotzo.pal", "KLOTZO.PAL"},
        {{"KLOTZO.PAL", "klotzo.pal"}, "klotzo.pal", "klotzo.pal"},
        {{"Klotzo.Pal", "KLOTZO.PAL"}, "klotzo.pal", "KLOTZO.PAL"},
        {{"klotzo.pal"}, "KLOTZO.PAL", "klotzo.pal"},
        {{"klotzo.pal.bak", "xklotzo.pal"}, "klotzo.pal", nullptr},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all("f");
        std::filesystem::create_directory("f");
        std::filesystem::current_path("f");
        for (const char* name : c.files)
            WriteFileBytes(name, std::vector<uint8_t>(name, name + std::strlen(name)));
        platform::FileHandle handle = 0;
        uint16_t error = platform::OpenFileForReading(c.opened, handle);
        if (c.found == nullptr) {
            EXPECT_EQ(error, 2) << c.files[0];
        } else {
            ASSERT_EQ(error, 0) << c.found;
            char read[32] = {};
            uint16_t done = 0;
            EXPECT_EQ(platform::ReadFile(handle, read, sizeof read - 1, done), 0);
            EXPECT_STREQ(read, c.found);
            EXPECT_EQ(platform::CloseFile(handle), 0);
        }
        std::filesystem::current_path("..");
    }
}

TEST_F(PosixFilesTest, HostErrorsMapToDosNumbers) {
    struct Case {
        int host;
        uint16_t dos;
    };
    for (Case c : {Case{ENOENT, 2}, Case{ENOTDIR, 3}, Case{EMFILE, 4}, Case{EACCES, 5},
                   Case{EROFS, 5}, Case{EBADF, 6}, Case{ENOSPC, 101}})
        EXPECT_EQ(platform::os::DosErrorFor(c.host), c.dos) << c.host;
}

} // namespace
