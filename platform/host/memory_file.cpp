// The file kept in memory, with the handles the file service gives for it.
#include "platform/host/memory_file.h"

#include "platform/backend.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace platform {
namespace {

// Above every handle of the system's files (5 to 19, as DOS gives them), so the two never meet.
constexpr FileHandle FirstHandle = 64;
// The list open for reading and a replacement beside it are the most the game holds at once.
constexpr int MaxHandles = 4;

struct MemoryHandle {
    bool open = false;
    bool replacement = false;
    uint32_t position = 0;
    std::vector<uint8_t> fresh; // a replacement's bytes until it is committed
};

bool Kept = false;
std::string Name;
bool Present = false;
std::vector<uint8_t> Bytes;
MemoryHandle Handles[MaxHandles];

MemoryHandle* HandleFor(FileHandle handle) {
    if (!Kept || handle < FirstHandle || handle >= FirstHandle + MaxHandles) return nullptr;
    MemoryHandle* slot = &Handles[handle - FirstHandle];
    return slot->open ? slot : nullptr;
}

// The first free handle, set up for a fresh use; false when all are taken.
bool TakeHandle(bool replacement, FileHandle& handle) {
    for (int index = 0; index < MaxHandles; ++index) {
        if (Handles[index].open) continue;
        Handles[index] = MemoryHandle{};
        Handles[index].open = true;
        Handles[index].replacement = replacement;
        handle = static_cast<FileHandle>(FirstHandle + index);
        return true;
    }
    return false;
}

// The bytes a handle reads and writes: the file's, or a replacement's own.
std::vector<uint8_t>& BytesOf(MemoryHandle& slot) {
    return slot.replacement ? slot.fresh : Bytes;
}

} // namespace

void KeepFileInMemory(const char* name, bool present, const std::vector<uint8_t>& bytes) {
    for (MemoryHandle& slot : Handles)
        slot = MemoryHandle{};
    Kept = true;
    Name = name;
    Present = present;
    Bytes = bytes;
}

bool EndFileInMemory(std::vector<uint8_t>& bytes) {
    bool present = Kept && Present;
    bytes = present ? Bytes : std::vector<uint8_t>{};
    for (MemoryHandle& slot : Handles)
        slot = MemoryHandle{};
    Kept = Present = false;
    Name.clear();
    Bytes.clear();
    return present;
}

bool IsFileInMemory(const char* name) {
    return Kept && Name == name;
}

bool IsMemoryHandle(FileHandle handle) {
    return HandleFor(handle) != nullptr;
}

uint16_t MemoryOpen(const char* name, FileHandle& handle) {
    NoteFileInUse(name, name, FileCause::None, "", false);
    if (!Present) return ErrorFileNotFound;
    return TakeHandle(false, handle) ? ErrorNone : ErrorTooManyOpenFiles;
}

uint16_t MemoryRead(FileHandle handle, void* buffer, uint16_t count, uint16_t& done) {
    done = 0;
    MemoryHandle* slot = HandleFor(handle);
    if (slot == nullptr) return ErrorInvalidHandle;
    const std::vector<uint8_t>& bytes = BytesOf(*slot);
    if (slot->position < bytes.size()) {
        done = static_cast<uint16_t>(std::min<size_t>(count, bytes.size() - slot->position));
        std::memcpy(buffer, bytes.data() + slot->position, done);
        slot->position += done;
    }
    // A read that ends too soon fails in the caller, which reports this file.
    if (done < count) NoteFileInUse(Name.c_str(), Name.c_str(), FileCause::None, "", false);
    return ErrorNone;
}

uint16_t MemoryWrite(FileHandle handle, const void* buffer, uint16_t count, uint16_t& done) {
    done = 0;
    MemoryHandle* slot = HandleFor(handle);
    if (slot == nullptr) return ErrorInvalidHandle;
    std::vector<uint8_t>& bytes = BytesOf(*slot);
    if (bytes.size() < slot->position + count) bytes.resize(slot->position + count);
    std::memcpy(bytes.data() + slot->position, buffer, count);
    slot->position += count;
    done = count;
    return ErrorNone;
}

uint16_t MemorySeek(FileHandle handle, uint32_t position) {
    MemoryHandle* slot = HandleFor(handle);
    if (slot == nullptr) return ErrorInvalidHandle;
    slot->position = position;
    return ErrorNone;
}

uint16_t MemoryClose(FileHandle handle) {
    MemoryHandle* slot = HandleFor(handle);
    // A replacement ends by its commit or its discard, never by a plain close.
    if (slot == nullptr || slot->replacement) return ErrorInvalidHandle;
    slot->open = false;
    return ErrorNone;
}

uint16_t MemoryCreateReplacement(const char* name, FileHandle& handle) {
    if (!TakeHandle(true, handle)) return ErrorTooManyOpenFiles;
    NoteFileInUse(name, name, FileCause::None, "", false);
    return ErrorNone;
}

uint16_t MemoryCommit(FileHandle handle) {
    MemoryHandle* slot = HandleFor(handle);
    if (slot == nullptr || !slot->replacement) return ErrorInvalidHandle;
    // The bytes written up to the position are the new file, as a truncation there leaves it.
    slot->fresh.resize(std::min<size_t>(slot->fresh.size(), slot->position));
    Bytes = std::move(slot->fresh);
    Present = true;
    slot->open = false;
    return ErrorNone;
}

uint16_t MemoryDiscard(FileHandle handle) {
    MemoryHandle* slot = HandleFor(handle);
    if (slot == nullptr || !slot->replacement) return ErrorInvalidHandle;
    slot->open = false;
    return ErrorNone;
}

} // namespace platform
