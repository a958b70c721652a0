// The choice of folders, the same on every system.
#include "platform/os/os_folders.h"

#include <cerrno>
#include <cstring>

namespace platform::os {

namespace {

Folders Chosen;

} // namespace

std::string PathInFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return IsSeparator(folder.back()) ? folder + name : folder + PathSeparator + name;
}

std::string FolderOfPath(const std::string& path) {
    size_t slash = std::string::npos;
    for (size_t at = 0; at < path.size(); ++at)
        if (IsSeparator(path[at])) slash = at;
    if (slash == std::string::npos) return "";
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

bool IsBareName(const char* name) {
    for (const char* at = name; *at != 0; ++at)
        if (IsSeparator(*at) || (PathSeparator == '\\' && *at == ':')) return false;
    return true;
}

Folders ChooseFolders(const FolderFacts& facts) {
    Folders folders;
    // A start folder with the data files is the game's own folder, as it always was; then the
    // program's own folder (a double click on a copied program may start it anywhere). A data
    // folder the player names is only where the data files come from.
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
    folders.dataInstalled = facts.dataOption.empty() && !ownFolder;
    if (!facts.scoresOption.empty()) {
        folders.scoresFile = facts.scoresOption;
    } else if (ownFolder) {
        folders.scoresFile = own.empty() ? "" : PathInFolder(own, ScoresFileName);
    } else {
        // Without a home the path keeps "~" so that the report can say where the list
        // belongs; the file service opens nothing there.
        folders.noHome = facts.noHome;
        folders.scoresFile = PathInFolder(facts.playerFolder, ScoresFileName);
    }
    return folders;
}

std::string PathIn(const Folders& folders, const std::string& bareName) {
    if (bareName == ScoresFileName)
        return folders.scoresFile.empty() ? bareName : folders.scoresFile;
    return PathInFolder(folders.data, bareName);
}

std::string HostPathFor(const Folders& folders, const char* name) {
    if (name[0] == 0 || !IsBareName(name)) return name;
    return FoundInAnyCase(PathIn(folders, name));
}

bool AllDataIn(const std::string& folder) {
    for (const char* name : DataFileNames)
        if (!IsReadableFile(FoundInAnyCase(PathInFolder(folder, name)))) return false;
    return true;
}

FolderFacts FactsOfThisProcess(const std::string& dataOption, const std::string& scoresOption,
                               const std::string& installedRelative) {
    FolderFacts facts;
    facts.dataOption = dataOption;
    facts.scoresOption = scoresOption;
    facts.startFolderHasData = AllDataIn("");
    AddFactsOfThisSystem(facts, installedRelative);
    return facts;
}

void UseFolders(const Folders& folders) {
    Chosen = folders;
}

const Folders& FoldersInUse() {
    return Chosen;
}

bool MakeScoresFolder(const Folders& folders) {
    std::string folder = FolderOfPath(folders.scoresFile);
    if (folder.empty() || folders.noHome) return true;
    // Each folder on the way, from the top down; those that are there already are kept.
    for (size_t at = 1; at <= folder.size(); ++at) {
        if (at < folder.size() && !IsSeparator(folder[at])) continue;
        if (!MakeFolder(folder.substr(0, at))) return false;
    }
    if (!IsFolder(folder)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

} // namespace platform::os
