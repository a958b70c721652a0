// The choice of folders on Windows. Unzipped anywhere, the game plays in its own folder and
// keeps its best scores there, as on DOS: the folder it started in, or its program's folder,
// when that holds the five data files. Installed, the data files are in the program's data
// folder and the list in %APPDATA%\QUIBBO, which a player may write and an update keeps.
#include "platform/posix/posix_folders.h"

#include "platform/windows/windows_files.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <shlobj.h>
#include <windows.h>

namespace platform::posix {

const char* const DataFileNames[5] = {"klotzo.pal", "lev.dat", "yellow.fnx", "hint1.vpc",
                                      "klotzo.vpc"};
const char ScoresFileName[] = "scores.hgh";

namespace {

Folders Chosen;

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

std::string Joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return IsSeparator(folder.back()) ? folder + name : folder + "\\" + name;
}

// The folder above a path, "" for a bare name.
std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

bool AllDataIn(const std::string& folder) {
    for (const char* name : DataFileNames) {
        DWORD attributes = GetFileAttributesW(windows::WidePath(Joined(folder, name)).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return false;
    }
    return true;
}

} // namespace

Folders ChooseFolders(const FolderFacts& facts) {
    Folders folders;
    // The start folder first, as on every system; then the program's own folder (a double
    // click on a copied quibbo.exe may start it anywhere).
    bool ownFolder = facts.startFolderHasData;
    std::string own;
    if (!ownFolder && facts.programFolderHasData) {
        ownFolder = true;
        own = facts.programFolder;
    }
    if (!facts.dataOption.empty())
        folders.data = facts.dataOption;
    else
        folders.data = ownFolder ? own : facts.installedData;
    if (!facts.scoresOption.empty())
        folders.scoresFile = facts.scoresOption;
    else if (ownFolder)
        folders.scoresFile = own.empty() ? "" : Joined(own, ScoresFileName);
    else
        folders.scoresFile = Joined(Joined(facts.appData, "QUIBBO"), ScoresFileName);
    return folders;
}

std::string PathIn(const Folders& folders, const std::string& bareName) {
    if (bareName == ScoresFileName)
        return folders.scoresFile.empty() ? bareName : folders.scoresFile;
    return Joined(folders.data, bareName);
}

// Windows' file names match regardless of case already, as DOS's did.
std::string HostPathFor(const Folders& folders, const char* name) {
    if (name[0] == 0 || std::strpbrk(name, "\\/:") != nullptr) return name;
    return PathIn(folders, name);
}

FolderFacts FactsOfThisProcess(const std::string& dataOption, const std::string& scoresOption,
                               const std::string& installedRelative) {
    FolderFacts facts;
    facts.dataOption = dataOption;
    facts.scoresOption = scoresOption;
    facts.startFolderHasData = AllDataIn("");
    std::wstring program(MAX_PATH, L'\0');
    for (;;) {
        DWORD length =
            GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
        if (length == 0) break;
        if (length < program.size()) {
            program.resize(length);
            facts.programFolder = FolderOf(windows::Utf8Path(program));
            facts.programFolderHasData = AllDataIn(facts.programFolder);
            facts.installedData = Joined(facts.programFolder, installedRelative);
            break;
        }
        program.resize(program.size() * 2);
    }
    PWSTR appData = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &appData) == S_OK)
        facts.appData = windows::Utf8Path(appData);
    CoTaskMemFree(appData);
    return facts;
}

void UseFolders(const Folders& folders) {
    Chosen = folders;
}

const Folders& FoldersInUse() {
    return Chosen;
}

bool MakeScoresFolder(const Folders& folders) {
    std::string folder = FolderOf(folders.scoresFile);
    if (folder.empty()) return true;
    // Each folder on the way, from the drive down; those that are there already are kept.
    for (size_t at = folder.find_first_of("\\/", 3);; at = folder.find_first_of("\\/", at + 1)) {
        std::string step = folder.substr(0, at);
        if (!CreateDirectoryW(windows::WidePath(step).c_str(), nullptr) &&
            GetLastError() != ERROR_ALREADY_EXISTS) {
            errno =
                windows::DosErrorForWin32(GetLastError()) == ErrorAccessDenied ? EACCES : ENOENT;
            return false;
        }
        if (at == std::string::npos) break;
    }
    DWORD attributes = GetFileAttributesW(windows::WidePath(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

std::string SettingsFileFor(const FolderFacts& facts) {
    return facts.appData.empty() ? "" : Joined(facts.appData, "QUIBBO\\quibbo.conf");
}

std::string AbsoluteFolderOf(const std::string& path) {
    std::error_code failed;
    std::filesystem::path whole = std::filesystem::absolute(path, failed);
    if (failed) return path;
    return whole.lexically_normal().parent_path().string();
}

std::string MakePrivateFolder(std::string& reason) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    std::random_device random;
    for (int attempt = 0; attempt < 100 && !error; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "quibbo-playback-%08x", static_cast<unsigned>(random()));
        fs::path folder = base / name;
        if (fs::create_directory(folder, error)) return folder.string();
    }
    reason = base.string() + (error ? ": " + error.message() : "");
    return "";
}

bool IsFolder(const std::string& path) {
    std::error_code failed;
    return std::filesystem::is_directory(path, failed);
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
    return Joined(folder, name);
}

void RemovePrivateFolder(const std::string& folder) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

} // namespace platform::posix
