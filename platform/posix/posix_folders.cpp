// The choice of folders, and the facts about this process it rests on.
#include "platform/posix/posix_folders.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::posix {

const char* const DataFileNames[5] = {"klotzo.pal", "lev.dat", "yellow.fnx", "hint1.vpc",
                                      "klotzo.vpc"};
const char ScoresFileName[] = "scores.hgh";

namespace {

Folders Chosen;

std::string Joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The folder above a path, "" for a bare name.
std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// File names compare as DOS compared them: ASCII letters in either case.
bool SameNameAnyCase(const char* a, const char* b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    for (; *a != 0 && lower(*a) == lower(*b); ++a, ++b) {
    }
    return *a == 0 && *b == 0;
}

} // namespace

Folders ChooseFolders(const FolderFacts& facts) {
    Folders folders;
    // A start folder with the data files is the game's own folder, as it always was; a data
    // folder the player names is only where the data files come from.
    bool ownFolder = facts.startFolderHasData;
    if (!facts.dataOption.empty())
        folders.data = facts.dataOption;
    else if (!ownFolder)
        folders.data = facts.installedData;
    folders.dataInstalled = facts.dataOption.empty() && !ownFolder;
    if (!facts.scoresOption.empty()) {
        folders.scoresFile = facts.scoresOption;
    } else if (!ownFolder) {
        // XDG: a relative $XDG_DATA_HOME is to be ignored, as an unset one is.
        std::string dataHome = facts.xdgDataHome;
        if (dataHome.empty() || dataHome[0] != '/') {
            // Without a home the path keeps "~" so that the report can say where the list
            // belongs; the file service opens nothing there.
            folders.noHome = facts.home.empty() || facts.home[0] != '/';
            dataHome = Joined(folders.noHome ? "~" : facts.home, ".local/share");
        }
        folders.scoresFile = Joined(Joined(dataHome, "quibbo"), ScoresFileName);
    }
    return folders;
}

std::string PathIn(const Folders& folders, const std::string& bareName) {
    if (bareName == ScoresFileName)
        return folders.scoresFile.empty() ? bareName : folders.scoresFile;
    return Joined(folders.data, bareName);
}

std::string HostPathFor(const Folders& folders, const char* name) {
    if (name[0] == 0 || std::strchr(name, '/') != nullptr) return name;
    std::string path = PathIn(folders, name);
    struct stat status;
    if (::lstat(path.c_str(), &status) == 0 || errno != ENOENT) return path;
    std::string folder = FolderOf(path);
    std::string base = folder.empty() ? path : path.substr(path.rfind('/') + 1);
    DIR* entries = ::opendir(folder.empty() ? "." : folder.c_str());
    if (entries == nullptr) return path;
    std::string found;
    while (const dirent* entry = ::readdir(entries)) {
        if (!SameNameAnyCase(entry->d_name, base.c_str())) continue;
        if (found.empty() || std::strcmp(entry->d_name, found.c_str()) < 0) found = entry->d_name;
    }
    ::closedir(entries);
    return found.empty() ? path : Joined(folder, found);
}

FolderFacts FactsOfThisProcess(const std::string& dataOption, const std::string& scoresOption,
                               const std::string& installedRelative) {
    FolderFacts facts;
    facts.dataOption = dataOption;
    facts.scoresOption = scoresOption;
    facts.startFolderHasData = true;
    for (const char* name : DataFileNames)
        if (::access(HostPathFor(Folders{}, name).c_str(), R_OK) != 0)
            facts.startFolderHasData = false;
    char program[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
    if (length > 0) {
        program[length] = 0;
        facts.installedData = Joined(FolderOf(program), installedRelative);
    }
    if (const char* dataHome = std::getenv("XDG_DATA_HOME")) facts.xdgDataHome = dataHome;
    if (const char* configHome = std::getenv("XDG_CONFIG_HOME")) facts.xdgConfigHome = configHome;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        const passwd* entry = ::getpwuid(::getuid());
        home = entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/'
                   ? entry->pw_dir
                   : "";
    }
    facts.home = home;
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
    if (folder.empty() || folders.noHome) return true;
    for (size_t at = 1; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != '/') continue;
        std::string step = folder.substr(0, at);
        if (::mkdir(step.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat made {};
    if (::stat(folder.c_str(), &made) != 0) return false;
    if (!S_ISDIR(made.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

std::string SettingsFileFor(const FolderFacts& facts) {
    // XDG: a relative $XDG_CONFIG_HOME is to be ignored, as an unset one is.
    std::string configHome = facts.xdgConfigHome;
    if (configHome.empty() || configHome[0] != '/') {
        if (facts.home.empty() || facts.home[0] != '/') return "";
        configHome = Joined(facts.home, ".config");
    }
    return Joined(configHome, "quibbo/quibbo.conf");
}

// By hand rather than with std::filesystem, whose code would be a tenth of the web edition.
std::string AbsoluteFolderOf(const std::string& path) {
    std::string whole = path;
    if (whole.empty() || whole[0] != '/') {
        char current[PATH_MAX];
        if (::getcwd(current, sizeof current) == nullptr) return path;
        whole = Joined(current, whole);
    }
    std::vector<std::string> parts;
    bool endsAsFolder = false; // the path ends in "/", "/." or "/..": it names a folder
    for (size_t at = 0; at <= whole.size();) {
        size_t end = whole.find('/', at);
        if (end == std::string::npos) end = whole.size();
        std::string part = whole.substr(at, end - at);
        endsAsFolder = part.empty() || part == "." || part == "..";
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!endsAsFolder) {
            parts.push_back(part);
        }
        at = end + 1;
    }
    if (!endsAsFolder && !parts.empty()) parts.pop_back();
    std::string folder;
    for (const std::string& part : parts)
        folder += "/" + part;
    return folder.empty() ? "/" : folder;
}

std::string MakePrivateFolder(std::string& reason) {
    std::string base = "/tmp";
    for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != 0) {
            base = value;
            break;
        }
    }
    std::string pattern = Joined(base, "quibbo-playback-XXXXXX");
    if (::mkdtemp(pattern.data()) == nullptr) {
        reason = base + ": " + std::strerror(errno);
        return "";
    }
    return pattern;
}

bool IsFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
    return Joined(folder, name);
}

void RemovePrivateFolder(const std::string& folder) {
    if (DIR* listing = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(listing)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            ::unlink(Joined(folder, entry->d_name).c_str());
        }
        ::closedir(listing);
    }
    ::rmdir(folder.c_str());
}

} // namespace platform::posix
