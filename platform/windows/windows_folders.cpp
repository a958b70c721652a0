// The folders on Windows: what the choice rests on, and what a folder is on the disk. Unzipped
// anywhere, the game plays in its own folder and keeps its best scores there, as on DOS: the
// folder it started in, or its program's folder, when that holds the five data files.
// Installed, the data files are in the program's data folder and the list in %APPDATA%\QUIBBO,
// which a player may write and an update keeps.
#include "platform/os/os_folders.h"

#include "platform/os/os_files.h"
#include "platform/windows/windows_files.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <shlobj.h>
#include <windows.h>

namespace platform::os {

const char PathSeparator = '\\';

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Windows' file names match regardless of case already, as DOS's did.
std::string FoundInAnyCase(const std::string& path) {
    return path;
}

bool IsReadableFile(const std::string& path) {
    DWORD attributes = GetFileAttributesW(windows::WidePath(path.empty() ? "." : path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsFolder(const std::string& path) {
    DWORD attributes = GetFileAttributesW(windows::WidePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool MakeFolder(const std::string& path) {
    if (path.size() == 2 && path[1] == ':') return true; // a drive
    if (CreateDirectoryW(windows::WidePath(path).c_str(), nullptr) ||
        GetLastError() == ERROR_ALREADY_EXISTS)
        return true;
    errno = DosErrorFor(static_cast<int>(GetLastError())) == ErrorAccessDenied ? EACCES : ENOENT;
    return false;
}

void AddFactsOfThisSystem(FolderFacts& facts, const std::string& installedRelative) {
    std::wstring program(MAX_PATH, L'\0');
    for (;;) {
        DWORD length =
            GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
        if (length == 0) break;
        if (length < program.size()) {
            program.resize(length);
            facts.programFolder = FolderOfPath(windows::Utf8Path(program));
            facts.programFolderHasData = AllDataIn(facts.programFolder);
            facts.installedData = PathInFolder(facts.programFolder, installedRelative);
            break;
        }
        program.resize(program.size() * 2);
    }
    PWSTR appData = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &appData) == S_OK) {
        std::string roaming = windows::Utf8Path(appData);
        facts.playerFolder = PathInFolder(roaming, "QUIBBO");
        facts.settingsFile = PathInFolder(facts.playerFolder, "quibbo.conf");
    }
    CoTaskMemFree(appData);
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

void RemovePrivateFolder(const std::string& folder) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

} // namespace platform::os
