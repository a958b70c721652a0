// What a player is told about a failed file operation: the report line as RunError writes it,
// and a sentence that fits the file and the number.
#include "platform/backend.h"
#include "platform/host/run_error_text.h"
#include "platform/pc/checked_files.h"
#include "platform/pc/system.h"
#include "support.h"

#include <filesystem>
#include <string>

namespace {

using RunErrorTextTest = HeadlessTest;

// The same number reads differently by operation and file: 5 is "may not open" for LoadHighScores,
// "may not write" for SaveHighScores and "may not read the data file" for LoadFont. Nothing is
// noted with NoteFileInUse here, so the reports carry the bare file name.
TEST_F(RunErrorTextTest, EachFailureGetsTheSentenceForItsFileAndNumber) {
    struct Case {
        // Printed with at least three digits in the report: 5 becomes "005", while 100 stays as it
        // is.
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
        // The operation and the file name go in as the game names them; the report line and the
        // advice both come back in text.
        platform::DescribeRunError(c.error, c.operation, c.file, text);
        EXPECT_STREQ(text.report, c.report);
        // Only a part of the advice is searched for, so its other words may change without
        // touching the table. The message names the row, since a failed EXPECT lets the loop go
        // on.
        EXPECT_NE(std::string(text.advice).find(c.says), std::string::npos)
            << c.report << ": " << text.advice;
        // The very last character has to be the full stop, so a trailing space or newline fails
        // too.
        EXPECT_EQ(std::string(text.advice).back(), '.') << "one whole sentence: " << text.advice;
    }
}

// What the file service found out is told too: the whole path on the report line with the cause,
// the folder of that file, and advice that fits the cause and the place (only the installed
// game's own data files are the package's to reinstall).
TEST_F(RunErrorTextTest, TheFileServicesCauseAndPathShapeTheReport) {
    using platform::FileCause;
    struct Case {
        const char* operation;
        // The name alone is what DescribeRunError is given; path, cause, where and installed reach
        // it only through the note made under this name.
        const char* name;
        const char* path;
        FileCause cause;
        // The folder that stopped the access, which need not be the file's own: in the
        // FolderNotWritable row the list belongs in "/h/.local/share/quibbo", but the advice must
        // name "/h". The other rows leave it empty.
        const char* where;
        // The first two rows share number, name and cause and differ in this and the path: an
        // installed file is to be reinstalled, any other is to be put in place by the player.
        bool installed;
        uint16_t error;
        const char* report;
        // An empty folder means that it is not checked. Only the NoHome row uses that, as its path
        // starts with "~" and names no real folder.
        const char* folder;
        const char* says;
    };
    const Case cases[] = {
        {"LoadPalette", "klotzo.pal", "/usr/share/quibbo/klotzo.pal", FileCause::None, "", true, 2,
         "Runtime error 002 at LoadPalette /usr/share/quibbo/klotzo.pal", "/usr/share/quibbo",
         "missing from the installed game: reinstall QUIBBO."},
        {"LoadPalette", "klotzo.pal", "/art/klotzo.pal", FileCause::None, "", false, 2,
         "Runtime error 002 at LoadPalette /art/klotzo.pal", "/art", "put QUIBBO's five data"},
        {"LoadTiles", "lev.dat", "/p/lev.dat", FileCause::NotRegular, "", false, 5,
         "Runtime error 005 at LoadTiles /p/lev.dat: not a regular file", "/p",
         "is not a regular file (it is a FIFO"},
        {"LoadHighScores", "scores.hgh", "/h/x/scores.hgh", FileCause::PathThroughFile, "", false,
         3,
         "Runtime error 003 at LoadHighScores /h/x/scores.hgh: a part of the path is a file, "
         "not a folder",
         "/h/x", "XDG_DATA_HOME"},
        {"LoadHighScores", "scores.hgh", "/h/.local/share/quibbo/scores.hgh",
         FileCause::FolderNotWritable, "/h", false, 3,
         "Runtime error 003 at LoadHighScores /h/.local/share/quibbo/scores.hgh: a folder on the "
         "way may not be written",
         "/h/.local/share/quibbo", "may not write in the folder /h,"},
        {"SaveHighScores", "scores.hgh", "/d/scores.hgh", FileCause::NameTooLong, "", false, 3,
         "Runtime error 003 at SaveHighScores /d/scores.hgh: the path is longer than the system "
         "allows",
         "/d", "choose a shorter folder"},
        {"SaveHighScores", "scores.hgh", "/d/scores.hgh", FileCause::LinkToNothing, "", false, 5,
         "Runtime error 005 at SaveHighScores /d/scores.hgh: a symbolic link to a file that does "
         "not exist",
         "/d", "never creates a file through a link"},
        {"LoadHighScores", "scores.hgh", "~/.local/share/quibbo/scores.hgh", FileCause::NoHome, "",
         false, 3,
         "Runtime error 003 at LoadHighScores ~/.local/share/quibbo/scores.hgh: there is no home "
         "folder",
         "", "set HOME, or name the list with --scores"},
    };
    for (const Case& c : cases) {
        // The note has to come before the description. Names repeat in the table, so a later note
        // must replace the earlier one: the second klotzo.pal row expects "/art" and no longer
        // "/usr/share/quibbo".
        platform::NoteFileInUse(c.name, c.path, c.cause, c.where, c.installed);
        platform::RunErrorText text;
        platform::DescribeRunError(c.error, c.operation, c.name, text);
        EXPECT_STREQ(text.report, c.report);
        // The folder as the system writes an absolute one (on Windows with its drive).
        if (c.folder[0] != 0) {
            // None of these folders has to exist, because absolute() works on the path without
            // looking at the disk.
            EXPECT_EQ(text.folder, std::filesystem::absolute(c.folder).string()) << c.report;
        }
        EXPECT_NE(std::string(text.advice).find(c.says), std::string::npos)
            << c.report << ": " << text.advice;
        bool reinstall = std::string(text.advice).find("reinstall") != std::string::npos;
        // Compared both ways: the installed row must speak of reinstalling, and each other row
        // must not.
        EXPECT_EQ(reinstall, c.installed)
            << "only the package's files are reinstalled: " << text.advice;
    }
    // A file the service noted nothing of is named as the game names it, in the start folder.
    platform::RunErrorText text;
    // The loop noted other names but not yellow.fnx, so this also shows that a note holds for its
    // own name and does not colour the report of another file.
    platform::DescribeRunError(2, "LoadFont", "yellow.fnx", text);
    EXPECT_STREQ(text.report, "Runtime error 002 at LoadFont yellow.fnx");
    EXPECT_EQ(text.folder, std::filesystem::current_path().string());
}

// Follows the kept report through its life: null before a failure, filled by a run that stops,
// null again after the shared state is reset.
TEST_F(RunErrorTextTest, RunErrorKeepsWhatItReportedForTheBackend) {
    // A report left over from an earlier test in the same process would fail here.
    EXPECT_EQ(platform::LastRunError(), nullptr);
    testing::internal::CaptureStderr();
    // RunProgram hands the error number back as its result, so the test goes on after the failure.
    // The test copies no data files, hence 2 for the missing palette.
    EXPECT_EQ(platform::RunProgram([] { platform::CheckedOpen("klotzo.pal", "LoadPalette"); }), 2);
    // The line on standard error ends with a newline, which the kept report below does not have.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Runtime error 002 at LoadPalette klotzo.pal\n");
    const platform::RunErrorText* last = platform::LastRunError();
    // An ASSERT, because the next lines read through the pointer.
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(last->report, "Runtime error 002 at LoadPalette klotzo.pal");
    EXPECT_NE(std::string(last->advice).find("klotzo.pal is missing"), std::string::npos);
    platform::ResetSharedState();
    // Asks anew and leaves the old pointer alone, as what it points to may not outlast the reset.
    EXPECT_EQ(platform::LastRunError(), nullptr);
}

} // namespace
