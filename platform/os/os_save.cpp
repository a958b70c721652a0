// The save of the best-scores list: a replacement of the file, written whole and put in the
// file's place at once, so that a failure on the way leaves the old list as it was. Written once
// for every system over os_system.h; the system calls differ, the rules do not.
//
// The rules:
// - Only a best-scores list is ever written. A plain file in the list's place is replaced
//   whatever its length (a longer one loaded its first 250 bytes). Through a symbolic link the
//   save writes only a regular file of exactly 250 bytes that it has just read as a list, and
//   only the same file (device and inode) it read; a link to anything else is refused, and a
//   link whose target is missing is reported, never followed to create a file. A device, a
//   FIFO, a socket or a folder is never written, link or not.
// - Two copies of the game never lose each other's line: the save takes a lock beside the list
//   (on POSIX its folder, on Windows a lock file), reads the list again, and where another copy
//   saved since this one last read or wrote it, enters the lines this copy added into what is
//   there (scores/score_list.h) and writes that. A copy alone writes exactly the bytes the game
//   gave.
// - The replacement is a fresh file beside the list (beside a link's target, so the link stays
//   a link), of a name no file has, created exclusively. The commit gives it the list's
//   permission bits, owner and group (as far as the player may set them), its extended
//   attributes and ACLs, puts its bytes on the disk and only then puts it over the list.
// - Where no fresh file can be created (a folder the player may not write), or where a new file
//   could not keep the list's owner or would cut its other hard links off, the list itself is
//   rewritten in place; its old bytes are kept and put back after a failure.
// - A failure at any step removes the fresh file; so does a stop signal during the save where
//   it would end the program (POSIX: SIGTERM, SIGHUP, SIGINT). A fresh file that a copy killed
//   outright left behind is removed by the next save beside it, once older than any save lasts.
// - The list's file (the end of the link chain) is opened without following a link swapped in
//   since the save looked at it, and an in-place rewrite opens only the file it looked at.
#include "platform/os/os_files.h"

#include "platform/backend.h"
#include "platform/host/memory_file.h"
#include "platform/os/os_folders.h"
#include "platform/os/os_system.h"
#include "scores/score_list.h"

#include <cstdio>
#include <cstring>

namespace platform {
namespace os {
namespace {

// How long a save waits for another copy's save to end before it goes on without the lock; a
// save takes milliseconds, so only a copy that hangs makes it wait this long.
constexpr int LockWaitMs = 5000;

// What this copy knows of the list under a name: the bytes it read at its start or wrote at
// its last save, or that there was none.
enum class ListState : uint8_t { Unknown, Missing, Read };
struct KnownList {
    char name[PathBytes];
    ListState state;
    uint8_t bytes[ScoreListBytes];
};
KnownList Known{};

// A replacement in progress, kept by its handle's index.
struct Replacement {
    bool active;
    bool createdInPlace;    // in place, the file did not exist before
    bool linked;            // the list's name is a symbolic link
    SystemFile lock;        // the locked file, NoFile for none
    bool checked;           // the file was there when the save began, and was this one:
    uint64_t checkedDevice; // an in-place rewrite opens only it
    uint64_t checkedInode;
    char target[PathBytes]; // the file it takes the place of
    char fresh[PathBytes];  // the fresh file it is written to; empty when written in place
    ListState current;      // the list as the save found it under the lock
    uint8_t currentBytes[ScoreListBytes];
    uint64_t device; // the file the save found there, when it found one
    uint64_t inode;
};
Replacement Replacements[MaxOpenFiles];

// The bytes of the one file being rewritten in place, as they were, to put back after a failure.
uint8_t Original[65536];
uint32_t OriginalLength = 0;
int OriginalIndex = -1;

// Reads up to ScoreListBytes bytes from the start of a file; how many came.
uint32_t ReadStart(SystemFile file, uint8_t* bytes) {
    uint32_t got = 0;
    while (got < ScoreListBytes) {
        uint32_t part = 0;
        if (ReadAt(file, got, bytes + got, ScoreListBytes - got, part) != 0 || part == 0) break;
        got += part;
    }
    return got;
}

Replacement* ReplacementFor(FileHandle handle) {
    int index = IndexOf(handle);
    return index < 0 || !Replacements[index].active ? nullptr : &Replacements[index];
}

void Unlock(Replacement& replacement) {
    if (replacement.lock != NoFile) Close(replacement.lock); // the lock goes with it
    replacement.lock = NoFile;
}

void EndReplacement(FileHandle handle) {
    int index = IndexOf(handle);
    if (index < 0) return;
    Unlock(Replacements[index]);
    Replacements[index].active = false;
    if (OriginalIndex == index) OriginalIndex = -1;
    ReleaseHandle(handle);
    DisarmStopSignals();
}

// Refuses a save, telling the report why.
uint16_t Refuse(const char* name, const char* path, FileCause cause, uint16_t error) {
    NoteFileInUse(name, path, cause, "", false);
    return error;
}

// The folder above a path ("." for a bare name).
void FolderOf(const char* path, char (&folder)[PathBytes]) {
    const char* slash = nullptr;
    for (const char* at = path; *at != 0; ++at)
        if (IsSeparator(*at)) slash = at;
    if (slash == nullptr)
        std::snprintf(folder, PathBytes, ".");
    else if (slash == path)
        std::snprintf(folder, PathBytes, "%c", PathSeparator);
    else
        std::snprintf(folder, PathBytes, "%.*s", static_cast<int>(slash - path), path);
}

// A save's fresh file that a copy killed in the middle of its save left behind is removed by
// the next save beside it, once it is older than any save lasts: a save holds its lock for
// milliseconds, and another copy waits for it at most LockWaitMs, so a fresh file a minute
// old belongs to no save in progress.
constexpr uint64_t StaleFreshSeconds = 60;

// Whether a name is one CreateFresh gives beside a file of this name: NAME.XXXXXX.tmp, the X
// small letters or digits.
bool IsFreshNameOf(const char* name, const char* base) {
    size_t length = std::strlen(base);
    if (std::strncmp(name, base, length) != 0 || name[length] != '.') return false;
    const char* suffix = name + length + 1;
    for (int i = 0; i < 6; ++i)
        if (!((suffix[i] >= 'a' && suffix[i] <= 'z') || (suffix[i] >= '0' && suffix[i] <= '9')))
            return false;
    return std::strcmp(suffix + 6, ".tmp") == 0;
}

void RemoveStaleFreshFiles(const char* target) {
    struct Sweep {
        char folder[PathBytes];
        const char* base;
    } sweep{};
    FolderOf(target, sweep.folder);
    sweep.base = target;
    for (const char* at = target; *at != 0; ++at)
        if (IsSeparator(*at)) sweep.base = at + 1;
    EachNameIn(
        sweep.folder,
        [](const char* name, void* context) {
            const Sweep& sweep = *static_cast<const Sweep*>(context);
            if (!IsFreshNameOf(name, sweep.base)) return;
            char path[PathBytes];
            int written =
                std::snprintf(path, sizeof path, "%s%c%s", sweep.folder, PathSeparator, name);
            uint64_t seconds = 0;
            if (written > 0 && written < PathBytes && SecondsSinceWritten(path, seconds) &&
                seconds >= StaleFreshSeconds)
                Remove(path);
        },
        &sweep);
}

// Takes the lock beside the list, which every copy's save takes, so that one reads and writes
// the list at a time. Where it cannot be taken (a file system without locks), or another copy
// holds it too long, the save goes on without it.
void Lock(Replacement& replacement) {
    char folder[PathBytes];
    FolderOf(replacement.target, folder);
    // This program's own saves never wait for each other: it runs one thing at a time.
    for (const Replacement& other : Replacements) {
        char otherFolder[PathBytes];
        if (&other == &replacement || !other.active || other.lock == NoFile) continue;
        FolderOf(other.target, otherFolder);
        if (std::strcmp(folder, otherFolder) == 0) return;
    }
    replacement.lock = OpenLock(replacement.target, folder);
    if (replacement.lock == NoFile) return;
    for (int waited = 0; waited < LockWaitMs; waited += 10) {
        LockTry tried = TryLock(replacement.lock);
        if (tried == LockTry::Taken && LockIsCurrent(replacement.lock, replacement.target)) return;
        if (tried == LockTry::Failed) break;
        if (tried == LockTry::Taken) {
            Close(replacement.lock);
            replacement.lock = OpenLock(replacement.target, folder);
            if (replacement.lock == NoFile) return;
            continue;
        }
        Nap();
    }
    Unlock(replacement);
}

// What stands at the list's place, under the lock: nothing, a list the save may replace, or
// something it must refuse (the error, with the cause noted).
uint16_t ReadCurrent(Replacement& replacement, const char* name, const char* host) {
    replacement.current = ListState::Missing;
    SystemFile file = NoFile;
    // The end of the link chain: a link there now was swapped in since, and is refused.
    if (int failed = OpenExisting(replacement.target, false, file, true)) {
        if (LinkRefused(failed))
            return Refuse(name, host, FileCause::LinkNotAList, ErrorAccessDenied);
        if (!NotThere(failed)) return ErrorNone; // the create or the rename reports it
        if (replacement.linked)
            return Refuse(name, host, FileCause::LinkToNothing, ErrorAccessDenied);
        return ErrorNone;
    }
    FileFacts facts;
    uint16_t error = ErrorNone;
    if (int failed = FactsOf(file, facts)) {
        error = DosErrorFor(failed);
    } else if (!facts.regular) {
        error =
            Refuse(name, host, replacement.linked ? FileCause::LinkNotAList : FileCause::NotRegular,
                   ErrorAccessDenied);
    } else {
        replacement.device = facts.device;
        replacement.inode = facts.inode;
        bool whole = ReadStart(file, replacement.currentBytes) == ScoreListBytes;
        replacement.current = whole ? ListState::Read : ListState::Unknown;
        if (replacement.linked && (!whole || facts.size != ScoreListBytes))
            error = Refuse(name, host, FileCause::LinkNotAList, ErrorAccessDenied);
    }
    Close(file);
    return error;
}

// Creates a file beside the target under a name that no file has, exclusively, so that no file
// of the player's, and no other copy of the game saving at the same moment, is ever touched.
// Created with the list's own bits, so that the system applies the umask to a first list.
// failure, when given, takes the host error of a fresh file that could not be made.
SystemFile CreateFresh(const char* target, uint32_t mode, char (&fresh)[PathBytes],
                       int* failure = nullptr) {
    static uint32_t state = 0;
    if (state == 0) state = FreshSeed() | 1;
    const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    fresh[0] = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[7];
        for (char& letter : suffix) {
            state = state * 1103515245u + 12345u;
            letter = letters[(state >> 16) % 36];
        }
        suffix[6] = 0;
        char candidate[PathBytes];
        int written = std::snprintf(candidate, PathBytes, "%s.%s.tmp", target, suffix);
        if (written < 0 || written >= PathBytes) return NoFile;
        SystemFile file = NoFile;
        HoldStopSignals();
        int failed = CreateExclusive(candidate, mode, file);
        if (failed == 0) std::memcpy(fresh, candidate, sizeof candidate);
        ReleaseStopSignals();
        if (failure != nullptr) *failure = failed;
        if (failed == 0 || !AlreadyExists(failed)) return file;
    }
    return NoFile;
}

// Writes bytes at the start of a file and cuts it there; 0 or a DOS error.
uint16_t WriteWhole(SystemFile file, const uint8_t* bytes, uint32_t length) {
    uint32_t done = 0;
    while (done < length) {
        uint32_t put = 0;
        if (int failed = WriteAt(file, done, bytes + done, length - done, put))
            return DosErrorFor(failed);
        if (put == 0) return ErrorDiskWrite;
        done += put;
    }
    if (int failed = CutAt(file, length)) return DosErrorFor(failed);
    return ErrorNone;
}

// Writes the old bytes of a file rewritten in place back; 0 or a DOS error.
uint16_t RestoreInPlace(const Replacement& replacement, SystemFile file) {
    if (replacement.createdInPlace) {
        if (int failed = Remove(replacement.target)) return DosErrorFor(failed);
        return ErrorNone;
    }
    if (uint16_t error = WriteWhole(file, Original, OriginalLength)) return error;
    if (int failed = Flush(file)) return DosErrorFor(failed);
    return ErrorNone;
}

// Opens the file itself to be rewritten; its file, or NoFile with the DOS error.
SystemFile OpenInPlace(Replacement& replacement, const char* name, uint16_t& error) {
    if ((error = AskHook(FileOperation::Open, name)) != 0) return NoFile;
    error = ErrorTooManyOpenFiles;
    if (OriginalIndex >= 0) return NoFile;
    replacement.createdInPlace = false;
    SystemFile file = NoFile;
    // Never through a link swapped in since the save looked at the file; and only the file it
    // looked at (CreateReplacement compares it with what ReadCurrent reads under the lock).
    int failed = OpenExisting(replacement.target, true, file, true);
    FileFacts opened;
    if (failed == 0 && replacement.checked &&
        (FactsOf(file, opened) != 0 || opened.device != replacement.checkedDevice ||
         opened.inode != replacement.checkedInode)) {
        Close(file);
        file = NoFile;
        error = Refuse(name, replacement.target, FileCause::None, ErrorAccessDenied);
        return NoFile;
    }
    if (failed != 0 && LinkRefused(failed)) {
        error = Refuse(name, replacement.target, FileCause::LinkNotAList, ErrorAccessDenied);
        return NoFile;
    }
    if (failed != 0 && NotThere(failed) && !replacement.linked) {
        HoldStopSignals();
        failed = CreateExclusive(replacement.target, 0644, file);
        replacement.createdInPlace = failed == 0;
        ReleaseStopSignals();
    }
    if (failed != 0) {
        NoteFailure(name, replacement.target, failed);
        error = ErrorForPath(replacement.target, failed);
        return NoFile;
    }
    error = ErrorNone;
    return file;
}

// Keeps the bytes of a file about to be rewritten in place, to put back after a failure.
uint16_t KeepOriginal(SystemFile file) {
    FileFacts facts;
    if (FactsOf(file, facts) != 0 || !facts.regular || facts.size > sizeof Original)
        return ErrorAccessDenied; // too large to be put back after a failure: not rewritten
    OriginalLength = 0;
    while (OriginalLength < facts.size) {
        uint32_t got = 0;
        if (ReadAt(file, OriginalLength, Original + OriginalLength,
                   sizeof Original - OriginalLength, got) != 0 ||
            got == 0)
            break;
        OriginalLength += got;
    }
    return ErrorNone;
}

// Gives a replacement up before the game has its handle.
void Abandon(Replacement& replacement, SystemFile file) {
    replacement.active = false;
    if (file != NoFile) Close(file);
    if (replacement.fresh[0] != 0) Remove(replacement.fresh);
    if (replacement.createdInPlace) Remove(replacement.target);
    Unlock(replacement);
    DisarmStopSignals();
}

// Whether another copy saved since this one last knew the list, so that the lines this copy
// added must go into what is there now.
bool MustMerge(const Replacement& replacement, const char* name) {
    if (std::strcmp(Known.name, name) != 0 || replacement.current != ListState::Read) return false;
    if (Known.state == ListState::Missing) return true;
    return Known.state == ListState::Read &&
           std::memcmp(Known.bytes, replacement.currentBytes, ScoreListBytes) != 0;
}

// Whether the file at the list's place is still the one the save read under the lock.
bool StillTheFileRead(const Replacement& replacement) {
    FileFacts facts;
    return FactsAt(replacement.target, true, facts) == 0 && facts.regular &&
           facts.device == replacement.device && facts.inode == replacement.inode;
}

// What this copy now knows of the list under a name: the list it wrote, or nothing (nullptr).
void KnowList(const char* name, const uint8_t* list) {
    std::snprintf(Known.name, PathBytes, "%s", name);
    Known.state = list != nullptr ? ListState::Read : ListState::Unknown;
    if (list != nullptr) std::memcpy(Known.bytes, list, ScoreListBytes);
}

} // namespace

uint16_t ListOpened(const char* name, const char* path, SystemFile file) {
    FileFacts link, facts;
    if (FactsAt(path, true, link) == 0 && link.link &&
        (FactsOf(file, facts) != 0 || facts.size != ScoreListBytes))
        return Refuse(name, path, FileCause::LinkNotAList, ErrorAccessDenied);
    uint8_t bytes[ScoreListBytes];
    KnowList(name, ReadStart(file, bytes) == ScoreListBytes ? bytes : nullptr);
    return ErrorNone;
}

void ListMissing(const char* name) {
    KnowList(name, nullptr);
    Known.state = ListState::Missing;
}

bool IsReplacement(FileHandle handle) {
    return ReplacementFor(handle) != nullptr;
}

void UndoEverySave() {
    for (Replacement& replacement : Replacements) {
        if (!replacement.active) continue;
        if (replacement.fresh[0] != 0) {
            Remove(replacement.fresh);
        } else if (replacement.createdInPlace) {
            Remove(replacement.target);
        } else if (&replacement - Replacements == OriginalIndex) {
            SystemFile file = NoFile;
            if (OpenExisting(replacement.target, true, file, true) == 0) {
                uint32_t put = 0;
                if (WriteAt(file, 0, Original, OriginalLength, put) == 0 && put == OriginalLength)
                    CutAt(file, OriginalLength);
                Close(file);
            }
        }
    }
}

void DiscardEveryReplacement() {
    UndoEverySave();
    for (Replacement& replacement : Replacements) {
        if (!replacement.active) continue;
        Unlock(replacement);
        replacement.active = false;
        DisarmStopSignals();
    }
    OriginalIndex = -1;
    Known = KnownList{};
}

} // namespace os

uint16_t CreateReplacement(const char* name, FileHandle& handle) {
    using namespace os;
    if (IsFileInMemory(name)) return MemoryCreateReplacement(name, handle);
    if (std::strlen(name) >= PathBytes)
        return Refuse(name, name, FileCause::NameTooLong, ErrorPathNotFound);
    int index = FreeIndex();
    if (index < 0) return ErrorTooManyOpenFiles;
    char host[PathBytes];
    if (uint16_t error = HostName(name, host)) return error;
    Replacement& replacement = Replacements[index];
    replacement = Replacement{};
    replacement.lock = NoFile;
    FileFacts facts;
    replacement.linked = FactsAt(host, true, facts) == 0 && facts.link;
    if (uint16_t error = FollowLinks(host, replacement.target))
        return Refuse(name, host, FileCause::NameTooLong, error);
    // What may not be written is refused before anything is made; the check under the lock
    // below holds against a change in between.
    bool exists = FactsAt(replacement.target, false, facts) == 0;
    replacement.checked = exists;
    replacement.checkedDevice = facts.device;
    replacement.checkedInode = facts.inode;
    if (replacement.linked && !exists)
        return Refuse(name, host, FileCause::LinkToNothing, ErrorAccessDenied);
    if (exists && !facts.regular)
        return Refuse(name, host,
                      replacement.linked ? FileCause::LinkNotAList : FileCause::NotRegular,
                      ErrorAccessDenied);
    DropEveryReadAhead();
    ArmStopSignals();
    replacement.active = true; // from here a stopping signal takes the fresh file away
    // In place where a new file could not keep the owner, or would cut other hard links off.
    bool inPlace = exists && facts.keptInPlace;
    SystemFile file = NoFile;
    // Created with the list's own permission bits (at most), so a private list is never readable
    // by others on the way; a first list gets those of any new file.
    uint32_t mode = exists ? facts.mode & 0666 : 0644;
    if (!inPlace && AskHook(FileOperation::Create, name) == 0)
        file = CreateFresh(replacement.target, mode, replacement.fresh);
    uint16_t error = ErrorNone;
    if (file == NoFile) {
        // The folder may not be written (or the fresh file failed otherwise): the file itself.
        replacement.fresh[0] = 0;
        file = OpenInPlace(replacement, name, error);
        if (file == NoFile) {
            Abandon(replacement, NoFile);
            return error;
        }
    }
    Lock(replacement);
    RemoveStaleFreshFiles(replacement.target);
    error = ReadCurrent(replacement, name, host);
    if (error == 0 && replacement.fresh[0] == 0 && !replacement.createdInPlace) {
        // In place, the file opened must be the one just read, and its bytes are kept.
        FileFacts opened;
        if (FactsOf(file, opened) != 0 || opened.inode != replacement.inode ||
            opened.device != replacement.device)
            error =
                Refuse(name, host, replacement.linked ? FileCause::LinkNotAList : FileCause::None,
                       ErrorAccessDenied);
        else
            error = KeepOriginal(file);
        if (error == 0) OriginalIndex = index;
    }
    if (error != 0) {
        Abandon(replacement, file);
        return error;
    }
    NoteFileInUse(name, host, FileCause::None, "", false);
    handle = TakeHandle(file, name, host);
    return ErrorNone;
}

uint16_t CommitReplacement(FileHandle handle) {
    using namespace os;
    if (IsMemoryHandle(handle)) return MemoryCommit(handle);
    Replacement* replacement = ReplacementFor(handle);
    if (replacement == nullptr) return ErrorInvalidHandle;
    SystemFile file = FileOf(handle);
    const char* name = NameOf(handle);
    uint16_t error = AskHook(FileOperation::Close, name);
    // In place, what is left of a longer old file goes.
    uint64_t end = 0;
    if (error == 0) {
        if (int failed = PositionOf(file, end))
            error = DosErrorFor(failed);
        else if (int cut = CutAt(file, end))
            error = DosErrorFor(cut);
    }
    uint8_t list[ScoreListBytes];
    bool isList = error == 0 && end == ScoreListBytes && ReadStart(file, list) == ScoreListBytes;
    if (isList && MustMerge(*replacement, name)) {
        uint8_t merged[ScoreListBytes];
        std::memcpy(merged, replacement->currentBytes, sizeof merged);
        MergeAddedLines(Known.state == ListState::Read ? Known.bytes : replacement->currentBytes,
                        list, merged);
        if (std::memcmp(merged, list, sizeof list) != 0) {
            error = WriteWhole(file, merged, sizeof merged);
            std::memcpy(list, merged, sizeof list);
        }
    }
    bool fresh = replacement->fresh[0] != 0;
    if (error == 0 && fresh) CarryOver(file, replacement->target);
    // The new bytes must be on the disk before the name points at them.
    if (error == 0) {
        if (int failed = Flush(file)) error = DosErrorFor(failed);
    }
    if (!fresh) {
        if (error != 0) RestoreInPlace(*replacement, file);
        replacement->active = false; // done, either way: a stopping signal has nothing to undo
        if (int failed = Close(file); failed != 0 && error == 0) error = DosErrorFor(failed);
    } else {
        if (int failed = Close(file); failed != 0 && error == 0) error = DosErrorFor(failed);
        if (error == 0) error = AskHook(FileOperation::Rename, name);
        if (error == 0 && replacement->linked && !StillTheFileRead(*replacement))
            error = Refuse(name, replacement->target, FileCause::LinkNotAList, ErrorAccessDenied);
        if (error == 0) {
            if (int failed = PutInPlace(replacement->fresh, replacement->target))
                error = DosErrorFor(failed);
        }
        if (error != 0) Remove(replacement->fresh);
        // The new name too must be on the disk; the list is in place whatever this answers.
        if (error == 0) FlushFolderOf(replacement->target);
        replacement->active = false;
    }
    if (error == 0) KnowList(name, isList ? list : nullptr);
    EndReplacement(handle);
    return error;
}

uint16_t os::SaveWholeFile(const char* path, const void* bytes, uint32_t size) {
    using namespace os;
    if (std::strlen(path) >= PathBytes) return ErrorPathNotFound;
    char target[PathBytes];
    if (uint16_t error = FollowLinks(path, target)) return error;
    FileFacts facts;
    bool exists = FactsAt(target, false, facts) == 0;
    if (exists && !facts.regular) return ErrorAccessDenied;
    RemoveStaleFreshFiles(target);
    char fresh[PathBytes];
    int failed = 0;
    SystemFile file = CreateFresh(target, exists ? facts.mode & 0666 : 0644, fresh, &failed);
    if (file == NoFile)
        return failed != 0 ? ErrorForPath(target, failed) : uint16_t{ErrorAccessDenied};
    uint16_t error = WriteWhole(file, static_cast<const uint8_t*>(bytes), size);
    if (error == 0 && exists) CarryOver(file, target);
    // The bytes on the disk before the name points at them, and the name after.
    if (error == 0) {
        if (int flushed = Flush(file)) error = DosErrorFor(flushed);
    }
    if (int closed = Close(file); closed != 0 && error == 0) error = DosErrorFor(closed);
    if (error == 0) {
        if (int put = PutInPlace(fresh, target)) error = DosErrorFor(put);
    }
    if (error != 0) {
        Remove(fresh);
        return error;
    }
    FlushFolderOf(target);
    return ErrorNone;
}

uint16_t DiscardReplacement(FileHandle handle) {
    using namespace os;
    if (IsMemoryHandle(handle)) return MemoryDiscard(handle);
    Replacement* replacement = ReplacementFor(handle);
    if (replacement == nullptr) return ErrorInvalidHandle;
    SystemFile file = FileOf(handle);
    DropEveryReadAhead();
    uint16_t error = ErrorNone;
    if (replacement->fresh[0] == 0) {
        error = RestoreInPlace(*replacement, file);
        Close(file);
    } else {
        Close(file);
        if (int failed = Remove(replacement->fresh)) error = DosErrorFor(failed);
    }
    replacement->active = false;
    EndReplacement(handle);
    return error;
}

} // namespace platform
