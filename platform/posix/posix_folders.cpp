// The folders on a POSIX system: what the choice rests on, and what a folder is on the disk.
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

namespace platform {
namespace {

// File names compare as DOS compared them: ASCII letters in either case.
bool SameNameAnyCase(const char* a, const char* b) {
    // Only the 26 ASCII letters fold, whatever the locale: 'A' (65) becomes 'a' (97), and a byte
    // of a UTF-8 letter stays as it is.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    // When b is the shorter name, its closing 0 differs from the letter in a, so the loop stops
    // before reading past either end.
    for (; *a != 0 && lower(*a) == lower(*b); ++a, ++b) {
    }
    // Both names must have ended: "list" against "list.dat" stops with b at '.', which is no
    // match.
    return *a == 0 && *b == 0;
}

bool Absolute(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

} // namespace

namespace posix {

void AddPlayerFolders(os::FolderFacts& facts, const std::string& xdgDataHome,
                      const std::string& xdgConfigHome, const std::string& home) {
    std::string dataHome = xdgDataHome;
    facts.noHome = false;
    // An unset variable arrives as an empty string and takes the same way as a relative one. With
    // an absolute data home noHome stays false, even where home is empty.
    if (!Absolute(dataHome)) {
        facts.noHome = !Absolute(home);
        dataHome = os::PathInFolder(facts.noHome ? "~" : home, ".local/share");
    }
    facts.playerFolder = os::PathInFolder(dataHome, "quibbo");
    std::string configHome = xdgConfigHome;
    // Decided apart from the data home: an absolute configHome still gives a settings file when
    // noHome is true.
    if (!Absolute(configHome)) configHome = Absolute(home) ? os::PathInFolder(home, ".config") : "";
    facts.settingsFile =
        configHome.empty() ? "" : os::PathInFolder(configHome, "quibbo/quibbo.conf");
}

std::string HomeOfThisProcess() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    const passwd* entry = ::getpwuid(::getuid());
    // The entry lies in storage that getpwuid may reuse, so the path leaves here as a string of
    // its own.
    return entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/' ? entry->pw_dir
                                                                                   : "";
}

} // namespace posix

namespace os {

const char PathSeparator = '/';

bool IsSeparator(char c) {
    return c == '/';
}

std::string FoundInAnyCase(const std::string& path) {
    struct stat status;
    // lstat lets a symbolic link with a missing target count as found. Only ENOENT starts the
    // search; after another error the path goes back unchanged.
    if (::lstat(path.c_str(), &status) == 0 || errno != ENOENT) return path;
    std::string folder = FolderOfPath(path);
    // Only the last part of the path is matched in either case; the folders above it must be
    // spelled as on the disk.
    std::string base = folder.empty() ? path : path.substr(path.rfind('/') + 1);
    DIR* entries = ::opendir(folder.empty() ? "." : folder.c_str());
    if (entries == nullptr) return path;
    std::string found;
    while (const dirent* entry = ::readdir(entries)) {
        if (!SameNameAnyCase(entry->d_name, base.c_str())) continue;
        // readdir promises no order, so the smallest name in byte order is taken: of "LIST.DAT"
        // and "list.dat" the first wins on every run.
        if (found.empty() || std::strcmp(entry->d_name, found.c_str()) < 0) found = entry->d_name;
    }
    ::closedir(entries);
    return found.empty() ? path : PathInFolder(folder, found);
}

bool IsReadableFile(const std::string& path) {
    return ::access(path.c_str(), R_OK) == 0;
}

bool IsFolder(const std::string& path) {
    struct stat status {};
    // stat follows symbolic links, so a link to a folder counts as one; a path that cannot be
    // examined gives false.
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool MakeFolder(const std::string& path) {
    // Makes the last folder of the path only, so its parent must exist. A name already taken
    // counts as success.
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

void AddFactsOfThisSystem(FolderFacts& facts, const std::string& installedRelative) {
    char program[PATH_MAX];
    // readlink writes no closing 0, so one byte is held back for it. Where the link cannot be
    // read, installedData keeps the value the caller gave it.
    ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
    if (length > 0) {
        program[length] = 0;
        facts.installedData = PathInFolder(FolderOfPath(program), installedRelative);
    }
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    posix::AddPlayerFolders(facts, dataHome != nullptr ? dataHome : "",
                            configHome != nullptr ? configHome : "", posix::HomeOfThisProcess());
}

// By hand rather than with std::filesystem, whose code would be a tenth of the web edition.
std::string AbsoluteFolderOf(const std::string& path) {
    // Works on the text alone and does not look up symbolic links or whether anything exists.
    // "/games/a/../list.dat" leaves the parts "games" and "list.dat"; the file name is dropped and
    // "/games" returned.
    std::string whole = path;
    if (whole.empty() || whole[0] != '/') {
        char current[PATH_MAX];
        if (::getcwd(current, sizeof current) == nullptr) return path;
        whole = PathInFolder(current, whole);
    }
    std::vector<std::string> parts;
    bool endsAsFolder = false; // the path ends in "/", "/." or "/..": it names a folder
    // The bound includes whole.size() so that a closing "/" yields one last empty part, which
    // marks the path as a folder.
    for (size_t at = 0; at <= whole.size();) {
        size_t end = whole.find('/', at);
        if (end == std::string::npos) end = whole.size();
        std::string part = whole.substr(at, end - at);
        endsAsFolder = part.empty() || part == "." || part == "..";
        if (part == "..") {
            // At the root there is nothing to go up from, so "/.." stays "/".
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
        // A variable set to nothing is passed over like an unset one; the first with a value
        // decides, and the later ones are not tried if mkdtemp fails there.
        if (value != nullptr && value[0] != 0) {
            base = value;
            break;
        }
    }
    // mkdtemp needs the six X at the end and overwrites them in this string, which then holds the
    // name of the new folder, open to its owner only.
    std::string pattern = PathInFolder(base, "quibbo-playback-XXXXXX");
    if (::mkdtemp(pattern.data()) == nullptr) {
        reason = base + ": " + std::strerror(errno);
        return "";
    }
    return pattern;
}

// Empties one level only: unlink does not remove a subfolder, and rmdir then leaves the folder
// standing. Failures are not reported.
void RemovePrivateFolder(const std::string& folder) {
    if (DIR* listing = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(listing)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            ::unlink(PathInFolder(folder, entry->d_name).c_str());
        }
        ::closedir(listing);
    }
    ::rmdir(folder.c_str());
}

} // namespace os
} // namespace platform
