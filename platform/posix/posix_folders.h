// Which folder a bare file name means. Started in a folder that holds the game's five data
// files, the game plays there and keeps its best scores there; otherwise it reads the data
// files from the installed data folder and keeps the best scores in the player's data folder
// ($XDG_DATA_HOME/quibbo, or ~/.local/share/quibbo). The desktop's options may name either.
#pragma once

#include <string>

namespace platform::posix {

// The five files the game reads and never writes.
extern const char* const DataFileNames[5];

// The best-scores file's bare name, the one file the game writes.
extern const char ScoresFileName[];

// What the choice of folders rests on.
struct FolderFacts {
    bool startFolderHasData = false; // all five data files are in the folder the game started in
    std::string dataOption;          // a folder of data files the player named; empty for none
    std::string scoresOption;        // a best-scores file the player named; empty for none
    std::string installedData;       // where the installed data files are
    std::string xdgDataHome;         // $XDG_DATA_HOME; empty when unset
    std::string xdgConfigHome;       // $XDG_CONFIG_HOME; empty when unset
    std::string home;                // the player's home folder
    // On Windows (windows_folders.cpp), where XDG has no say:
    std::string programFolder;         // the folder of the program itself
    bool programFolderHasData = false; // all five data files are there (an unzipped copy)
    std::string appData;               // the player's roaming application data folder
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

// The file a bare name opens: PathIn's, or where that is not there as given, the entry of its
// folder whose name matches regardless of case, as DOS found files copied from its disks
// (KLOTZO.PAL, Hint1.Vpc); of several such, the first in byte order, so the folder's own order
// never decides. A name with a folder in it is taken as it is.
std::string HostPathFor(const Folders& folders, const char* name);

// The facts of this process: the start folder, the environment, and the installed data folder
// beside the program, where installedRelative ("../share/quibbo") leads from the program's own
// folder. A HOME that is unset, empty or relative counts as unset, as XDG treats a relative
// XDG_DATA_HOME: the home is then the user database's (passwd), if it gives an absolute one.
// A relative home would put the list into whatever folder the game was started in.
FolderFacts FactsOfThisProcess(const std::string& dataOption, const std::string& scoresOption,
                               const std::string& installedRelative);

// The folders the file service resolves bare names in from now on; until a program sets them,
// every bare name is itself (the headless runner and the tests play in the current folder).
void UseFolders(const Folders& folders);
const Folders& FoldersInUse();

// Makes the folder of the best-scores file, and the folders above it, as XDG asks (only the
// player may enter them); false with errno when it cannot. Without a home there is nothing to
// make (true): the game's own report says where the list could not go when it first needs it.
bool MakeScoresFolder(const Folders& folders);

// The player's settings file (platform/host/settings.h): $XDG_CONFIG_HOME/quibbo/quibbo.conf, or
// ~/.config/quibbo/quibbo.conf where that is unset or relative; on Windows
// %APPDATA%\QUIBBO\quibbo.conf. Empty when there is no such folder (no home).
std::string SettingsFileFor(const FolderFacts& facts);

// The folder a path is in, made absolute from the current folder and without "." or "..", as
// the system writes it (on Windows with its drive); the path itself when there is no current
// folder.
std::string AbsoluteFolderOf(const std::string& path);

// A fresh folder of this process's own in the system's folder for temporary files; empty, with
// what went wrong in reason, when none can be made.
std::string MakePrivateFolder(std::string& reason);

// Removes such a folder with the files in it.
void RemovePrivateFolder(const std::string& folder);

// True when the path names a folder (a recording given as one is refused by name).
bool IsFolder(const std::string& path);

// A name in a folder, with the system's separator.
std::string PathInFolder(const std::string& folder, const std::string& name);

} // namespace platform::posix
