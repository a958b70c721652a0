// What a player is told about a failed file operation: the report line as RunError writes it,
// and a sentence that fits the file and the number.
#include "platform/backend.h"
#include "platform/checked_files.h"
#include "platform/run_error_text.h"
#include "platform/system.h"
#include "support.h"

#include <string>

namespace {

using RunErrorTextTest = HeadlessTest;

// The number alone does not pick the sentence. Number 5, for example, must read differently for
// loading the list, for saving it and for a data file such as yellow.fnx.
TEST_F(RunErrorTextTest, EachFailureGetsTheSentenceForItsFileAndNumber) {
    struct Case {
        uint16_t error;
        const char* operation;
        const char* file;
        const char* report;
        const char* says; // a part of the sentence that only this kind of failure gets
    };
    const Case cases[] = {
        {100, "LoadHighScores", "scores.hgh", "Runtime error 100 at LoadHighScores scores.hgh",
         "best-scores list scores.hgh is damaged (it ends too soon): move it away"},
        {5, "LoadHighScores", "scores.hgh", "Runtime error 005 at LoadHighScores scores.hgh",
         "may not open the best-scores list scores.hgh"},
        {29, "LoadHighScores", "scores.hgh", "Runtime error 029 at LoadHighScores scores.hgh",
         "scores.hgh could not be read"},
        {101, "SaveHighScores", "scores.hgh", "Runtime error 101 at SaveHighScores scores.hgh",
         "The disk is full"},
        {5, "SaveHighScores", "scores.hgh", "Runtime error 005 at SaveHighScores scores.hgh",
         "may not write the best-scores list scores.hgh in its folder"},
        {2, "SaveHighScores", "scores.hgh", "Runtime error 002 at SaveHighScores scores.hgh",
         "scores.hgh could not be saved"},
        {2, "LoadPalette", "klotzo.pal", "Runtime error 002 at LoadPalette klotzo.pal",
         "The data file klotzo.pal is missing"},
        {3, "LoadPicture", "hint1.vpc", "Runtime error 003 at LoadPicture hint1.vpc",
         "hint1.vpc cannot be found"},
        {5, "LoadFont", "yellow.fnx", "Runtime error 005 at LoadFont yellow.fnx",
         "may not read the data file yellow.fnx: give yourself read permission"},
        {13, "LoadTiles", "lev.dat", "Runtime error 013 at LoadTiles lev.dat",
         "lev.dat is damaged (a picture, tile or letter in it does not fit)"},
        {100, "LoadPicture", "klotzo.vpc", "Runtime error 100 at LoadPicture klotzo.vpc",
         "klotzo.vpc is damaged (it ends too soon)"},
        {6, "LoadTiles", "lev.dat", "Runtime error 006 at LoadTiles lev.dat",
         "lev.dat could not be read"},
        {4, "LoadHighScores", "scores.hgh", "Runtime error 004 at LoadHighScores scores.hgh",
         "too many files open to open scores.hgh"},
        {4, "LoadPalette", "klotzo.pal", "Runtime error 004 at LoadPalette klotzo.pal",
         "too many files open to open klotzo.pal"},
    };
    for (const Case& c : cases) {
        platform::RunErrorText text;
        platform::DescribeRunError(c.error, c.operation, c.file, text);
        // The report must match to the letter, with the number padded to three digits: 5 becomes
        // 005 and 13 becomes 013.
        EXPECT_STREQ(text.report, c.report);
        // The advice is searched for a fragment, not compared whole, so the words around the
        // fragment may change without breaking the row.
        EXPECT_NE(std::string(text.advice).find(c.says), std::string::npos)
            << c.report << ": " << text.advice;
        // A full stop as the last character shows that the sentence was not cut off in the middle.
        EXPECT_EQ(std::string(text.advice).back(), '.') << "one whole sentence: " << text.advice;
    }
}

// Follows one failure from CheckedOpen through RunProgram, which returns the error number, to
// LastRunError, where the report and the advice can be picked up together.
TEST_F(RunErrorTextTest, RunErrorKeepsWhatItReportedForTheBackend) {
    // Null means that nothing has been reported. Checking this first proves that the text read
    // below comes from this run.
    EXPECT_EQ(platform::LastRunError(), nullptr);
    // The capture has to begin before RunProgram, because the report goes to stderr during the
    // run.
    testing::internal::CaptureStderr();
    // The test puts no klotzo.pal in place, so the open fails with error 2, which is also the
    // value RunProgram returns.
    EXPECT_EQ(platform::RunProgram([] { platform::CheckedOpen("klotzo.pal", "LoadPalette"); }), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Runtime error 002 at LoadPalette klotzo.pal\n");
    const platform::RunErrorText* last = platform::LastRunError();
    ASSERT_NE(last, nullptr);
    // The stored report has no line end, unlike the same text on stderr.
    EXPECT_STREQ(last->report, "Runtime error 002 at LoadPalette klotzo.pal");
    EXPECT_NE(std::string(last->advice).find("klotzo.pal is missing"), std::string::npos);
    // The reset forgets the stored failure, so last is not read after this point.
    platform::ResetSharedState();
    EXPECT_EQ(platform::LastRunError(), nullptr);
}

} // namespace
