// The message box's helpers: the time limit that keeps a run with no one at the screen from
// waiting forever, and the line breaks SDL's box does not make itself.
#include "platform/sdl/sdl_message_box.h"

#include <gtest/gtest.h>

#include <chrono>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

// Stands in for a box nobody dismisses, which also started a process of its own, as SDL does.
void ShowForever() {
    if (fork() == 0) {
        for (;;)
            pause();
    }
    for (;;)
        pause();
}

void ShowAndReturn() {}

TEST(MessageBoxTest, ABoxNobodyDismissesEndsAtTheLimitWithEverythingItStarted) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(platform::sdl::RunWithTimeLimit(ShowForever, 200));
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(200));
    close(ends[1]);
    // The box's processes inherited the write end; once none of them holds it any more, the
    // read end sees its end.
    pollfd ready{ends[0], POLLIN, 0};
    ASSERT_EQ(poll(&ready, 1, 10000), 1) << "a process of the box outlived the limit";
    char byte = 0;
    EXPECT_EQ(read(ends[0], &byte, 1), 0);
    close(ends[0]);

    EXPECT_TRUE(platform::sdl::RunWithTimeLimit(ShowAndReturn, 10000));
}

TEST(MessageBoxTest, LinesBreakAtBlanksWithinTheWidth) {
    struct Case {
        const char* text;
        uint32_t width;
        const char* lines;
    };
    const Case cases[] = {
        {"short", 10, "short"},
        {"one two three four", 9, "one two\nthree\nfour"},
        {"exactly10! next", 10, "exactly10!\nnext"},
        {"a verylongwordindeed b", 5, "a\nverylongwordindeed\nb"},
        {"kept\nline ends stay", 10, "kept\nline ends\nstay"},
    };
    for (const Case& c : cases) {
        char out[64];
        platform::sdl::WrapText(c.text, c.width, out, sizeof out);
        EXPECT_STREQ(out, c.lines) << c.text;
    }
    char small[8];
    platform::sdl::WrapText("longer than eight", 40, small, sizeof small);
    EXPECT_STREQ(small, "longer ") << "cut to the buffer";
}

} // namespace
