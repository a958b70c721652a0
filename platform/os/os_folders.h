// Which folder a bare file name means. Started in a folder that holds the game's five data
// files (or, on Windows, from a program whose own folder holds them), the game plays there and
// keeps its best scores there; otherwise it reads the data files from the installed data folder
// and keeps the best scores in the player's own folder for it (on POSIX $XDG_DATA_HOME/quibbo,
// or ~/.local/share/quibbo; on Windows %APPDATA%\QUIBBO). The desktop's options may name either.
// The choice is os_folders.cpp's; the facts it rests on, and what a folder is on the disk, are
// the system's (posix_folders.cpp, windows_folders.cpp).
#pragma once

#include "platform/host/data_files.h"

#include <string>

namespace platform::os {

// The system's separator between folders in a path ('/', or '\\' on Windows), and whether a
// character separates folders there (Windows takes '/' too).
extern const char PathSeparator;
bool IsSeparator(char c);

// Whether a name the game gives is a bare name, which the folders in use decide on, rather
// than a path (with a folder, or on Windows a drive, in it).
bool IsBareName(const char* name);

// What the choice of folders rests on.
struct FolderFacts {
    bool startFolderHasData = false;   // all five data files are in the folder the game started in
    std::string programFolder;         // the folder of the program itself; empty where unknown
    bool programFolderHasData = false; // all five data files are there (an unzipped copy)
    std::string dataOption;            // a folder of data files the player named; empty for none
    std::string scoresOption;          // a best-scores file the player named; empty for none
    std::string installedData;         // where the installed data files are
    std::string playerFolder;          // the player's own folder for the list
    bool noHome = false;               // playerFolder belongs in a home folder, and there is none
    std::string settingsFile;          // the player's settings file; empty without a home
};

// Where the game's files are. An empty folder or path means the bare name itself, in the
// folder the program runs in.
struct Folders {
    std::string data;           // the folder of the five data files
    std::string scoresFile;     // the best-scores file
    bool dataInstalled = false; // data is the installed game's folder, which its package owns
    bool noHome = false;        // the list belongs in a home folder, and there is none
};

// The folders for these facts.
Folders ChooseFolders(const FolderFacts& facts);

// The path a bare name means under these folders: the best-scores file where the list is kept,
// every other name in the data folder.
std::string PathIn(const Folders& folders, const std::string& bareName);

// The file a bare name opens: PathIn's, or where that is not there as given and the system
// tells names apart by case, the entry of its folder whose name matches regardless of case, as
// DOS found files copied from its disks (KLOTZO.PAL, Hint1.Vpc); of several such, the first in
// byte order, so the folder's own order never decides. A path is taken as it is.
std::string HostPathFor(const Folders& folders, const char* name);

// Whether all five data files are in a folder ("" for the current one), readable.
bool AllDataIn(const std::string& folder);

// The facts of this process: the start folder, the program's folder, the environment, and the
// installed data folder, where installedRelative ("../share/quibbo") leads from the program's
// own folder.
FolderFacts FactsOfThisProcess(const std::string& dataOption, const std::string& scoresOption,
                               const std::string& installedRelative);

// The folders the file service resolves bare names in from now on; until a program sets them,
// every bare name is itself (the headless runner and the tests play in the current folder).
void UseFolders(const Folders& folders);
const Folders& FoldersInUse();

// Makes the folder of the best-scores file, and the folders above it (on POSIX for the player
// alone, as XDG asks); false with errno when it cannot. Without a home there is nothing to
// make (true): the game's own report says where the list could not go when it first needs it.
bool MakeScoresFolder(const Folders& folders);

// A name in a folder, with the system's separator.
std::string PathInFolder(const std::string& folder, const std::string& name);

// The folder above a path, "" for a bare name.
std::string FolderOfPath(const std::string& path);

// --- the system's part (posix_folders.cpp, windows_folders.cpp) -----------------------------

// The facts that FactsOfThisProcess asks of the system: the program's folder and whether it
// holds the data files, the installed data folder, and the player's folders.
void AddFactsOfThisSystem(FolderFacts& facts, const std::string& installedRelative);

// HostPathFor's search: the path itself where it is there, else the entry of its folder whose
// name matches in any case (on Windows, whose names match in any case already, the path).
std::string FoundInAnyCase(const std::string& path);

// Whether a path is a file this program may read, or a folder.
bool IsReadableFile(const std::string& path);
bool IsFolder(const std::string& path);

// Makes one folder (for the player alone, on POSIX); true when it is made or something of that
// name (or a drive) is there already, else false with errno.
bool MakeFolder(const std::string& path);

// The folder a path is in, made absolute from the current folder and without "." or "..", as
// the system writes it (on Windows with its drive); the path itself when there is no current
// folder.
std::string AbsoluteFolderOf(const std::string& path);

// A fresh folder of this process's own in the system's folder for temporary files; empty, with
// what went wrong in reason, when none can be made.
std::string MakePrivateFolder(std::string& reason);

// Removes such a folder with the files in it.
void RemovePrivateFolder(const std::string& folder);

} // namespace platform::os
