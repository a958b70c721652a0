// The POSIX file service: reads through the read-ahead, bare names found in any case, and the
// host's errors as DOS error numbers.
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

// Reads come through a read-ahead; a handle still sees the file as it is after seeks, its own
// writes and another handle's, past the end of the read-ahead too.
TEST_F(PosixFilesTest, ReadsSeeAFileAsItIsAfterSeeksAndWrites) {
    std::vector<uint8_t> file(70000);
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<uint8_t>(i * 13 + i / 256);
    WriteFileBytes("big.dat", file);
    platform::FileHandle first = 0, second = 0;
    ASSERT_EQ(platform::OpenFile("big.dat", first), 0);
    ASSERT_EQ(platform::OpenFile("big.dat", second), 0);
    uint8_t buffer[4000];
    uint16_t done = 0;
    auto expectRead = [&](platform::FileHandle handle, uint16_t count, size_t at) {
        ASSERT_EQ(platform::ReadFile(handle, buffer, count, done), 0);
        ASSERT_EQ(done, std::min<size_t>(count, file.size() - at)) << at;
        for (uint16_t i = 0; i < done; ++i)
            ASSERT_EQ(buffer[i], file[at + i]) << at + i;
    };
    expectRead(first, 320, 0);
    expectRead(second, 100, 0);
    // The first handle writes where it has read to, and the second reads that.
    uint8_t mark[3] = {0xAA, 0xBB, 0xCC};
    ASSERT_EQ(platform::WriteFile(first, mark, 3, done), 0);
    std::copy(mark, mark + 3, file.begin() + 320);
    expectRead(second, 300, 100);
    expectRead(first, 4000, 323);
    ASSERT_EQ(platform::SeekFile(first, 65000), 0);
    expectRead(first, 4000, 65000); // across the end of one read-ahead
    expectRead(first, 4000, 69000); // up to the end of the file: fewer bytes
    ASSERT_EQ(platform::SeekFile(first, 319), 0);
    expectRead(first, 5, 319);
    EXPECT_EQ(platform::CloseFile(first), 0);
    EXPECT_EQ(platform::CloseFile(second), 0);
    EXPECT_EQ(ReadFileBytes("big.dat"), file);
}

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
