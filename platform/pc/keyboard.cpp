// The BIOS keyboard buffer and the run-time library's key reading on top of it: 15 keys, the
// standard read that drops what only an enhanced keyboard types, the 0-then-scan-code split of
// keys without a character, and the Ctrl-Break check.
#include "platform/pc/keyboard.h"

#include "platform/backend.h"
#include "platform/pc/pc_internal.h"
#include "platform/pc/system.h"
#include "platform/pc/timer.h"

namespace platform {
namespace {

// A ring of 16 words holds at most 15 keys, as the BIOS buffer does.
uint16_t Buffer[16];
uint8_t Head = 0;
uint8_t Tail = 0;
bool ScanCodePending = false;
uint8_t PendingScanCode = 0;
bool BreakNoted = false;

bool BufferEmpty() {
    return Head == Tail;
}

// What only an enhanced keyboard types: scan codes above 84h (F11, F12, Ctrl with Tab or the
// grey arrows, Alt with the grey keys) and the Alt combinations its BIOS marks with F0h. The
// standard read, which the run-time library uses, takes them out of the buffer unread.
bool EnhancedOnly(uint16_t word) {
    uint8_t scanCode = static_cast<uint8_t>(word >> 8);
    return scanCode > 0x84 || (scanCode != 0 && (word & 0xFF) == 0xF0);
}

void DropEnhancedOnly() {
    while (!BufferEmpty() && EnhancedOnly(Buffer[Head]))
        Head = static_cast<uint8_t>((Head + 1) & 15);
}

[[noreturn]] void ActOnBreak() {
    BreakNoted = false;
    FlushBiosKeys();
    WriteText("^C\r\n");
    Halt(255);
}

} // namespace

bool PushBiosKey(uint16_t word) {
    if (!ActiveInputTap().AdmitOutsideInput(OutsideInput::BiosKey, word)) return true;
    uint8_t next = static_cast<uint8_t>((Tail + 1) & 15);
    if (next == Head) return false;
    Buffer[Tail] = word;
    Tail = next;
    return true;
}

void FlushBiosKeys() {
    Head = Tail = 0;
    ScanCodePending = false;
}

void NoteBreak() {
    if (!ActiveInputTap().AdmitOutsideInput(OutsideInput::Break, 0)) return;
    BreakNoted = true;
}

bool BiosKeysWaiting() {
    // The BIOS puts a word into the buffer for a Ctrl-Break, so a waiting loop goes on to read
    // it and the read acts on the break.
    return BreakNoted || ScanCodePending || !BufferEmpty();
}

bool KeyWaiting() {
    backend::PollKeys();
    CountProgressPoint();
    DropEnhancedOnly();
    return BiosKeysWaiting();
}

uint8_t ReadBiosKey() {
    CountProgressPoint();
    if (BreakNoted) ActOnBreak();
    if (ScanCodePending) {
        ScanCodePending = false;
        return PendingScanCode;
    }
    DropEnhancedOnly();
    if (BufferEmpty() && !BreakNoted) {
        while (BufferEmpty() && !BreakNoted) {
            if (!ActiveInputTap().WaitForKeyInstead()) backend::WaitForKey();
            DropEnhancedOnly();
        }
        ActiveInputTap().KeyWaitEnded();
    }
    if (BreakNoted) ActOnBreak();
    uint16_t word = Buffer[Head];
    Head = static_cast<uint8_t>((Head + 1) & 15);
    uint8_t character = static_cast<uint8_t>(word & 0xFF);
    if (character == 0) {
        ScanCodePending = true;
        PendingScanCode = static_cast<uint8_t>(word >> 8);
    }
    return character;
}

void ResetKeyboard() {
    FlushBiosKeys();
    BreakNoted = false;
}

} // namespace platform
