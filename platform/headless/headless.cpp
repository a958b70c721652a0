// The headless backend: a virtual clock that advances by a fixed cost per reading and jumps
// over idle time, input from a script delivered at its virtual time, text into a buffer.
#include "platform/headless/headless.h"

#include "platform/backend.h"
#include "platform/host/display.h"
#include "platform/host/png_writer.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/memory.h"
#include "platform/pc/system.h"
#include "platform/pc/timer.h"
#include "platform/pc/video.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace platform::headless {
namespace {

enum class EventKind : uint8_t { KeyDown, KeyUp, Character, Break, Shot };

// Something to happen at a moment of the virtual clock. at is absolute, on the same scale as
// Units; key is used by the two key kinds only and shot, an index into ShotPaths, by Shot only.
struct Event {
    uint64_t at;
    EventKind kind;
    uint8_t modifiers;
    uint8_t character;
    const platform::KeyInfo* key;
    uint16_t shot;
};

constexpr uint32_t MaxEvents = 1 << 16;
// Events before NextEvent have been delivered but keep their places until Reset, so MaxEvents
// limits a whole run and not just what is waiting.
Event Events[MaxEvents];
uint32_t EventCount = 0;
uint32_t NextEvent = 0;

constexpr uint16_t MaxShots = 64;
char ShotPaths[MaxShots][256];
bool ShotsTaken[MaxShots];
uint16_t ShotCount = 0;

// The clock starts at the time of day and not at 0. Callers give and get times relative to
// StartUnits; Units, StopUnits and the events hold absolute ones.
uint64_t StartUnits = 0;
uint64_t Units = 0;
uint64_t StopUnits = 0; // absolute; 0 = none
bool Stopped = false;

uint8_t Hour = 12, Minute = 0, Second = 0, Hundredths = 0;
uint32_t ModeChanges = 0;
IdleObserver Observer = nullptr;
ClockWatch Watch = nullptr;

constexpr size_t TextCapacity = 8192;
char Text[TextCapacity];
size_t TextLength = 0;
bool EchoText = false;

// The set time of day as timer units since midnight; noon is 4,320,000 hundredths before the
// conversion.
uint64_t TimeOfDayUnits() {
    uint64_t centiseconds = ((Hour * 60u + Minute) * 60u + Second) * 100u + Hundredths;
    return centiseconds * platform::TimerUnitsPerSecond / 100;
}

// Leaves by an exception, so whatever moves the clock or delivers events may not return to its
// caller.
[[noreturn]] void Stop() {
    Stopped = true;
    platform::ExitHook = nullptr; // a stop is not an end of the program: no exit steps run
    throw platform::ProgramEnd{StoppedExitCode};
}

// Every move of the clock goes through here, so that a watch sees each one.
void MoveClockTo(uint64_t units) {
    Units = units;
    if (Watch != nullptr) Watch(Units - StartUnits);
}

void SendSet1(const platform::KeyInfo& key, bool pressed) {
    uint8_t bytes[platform::MaxSet1Bytes];
    int count = platform::Set1Bytes(key, pressed, false, bytes);
    for (int i = 0; i < count; ++i)
        platform::RaiseKeyboardInterrupt(bytes[i]);
}

void SendModifiers(uint8_t modifiers, bool pressed) {
    if (modifiers & platform::ModShift) SendSet1(platform::ShiftKey(), pressed);
    if (modifiers & platform::ModCtrl) SendSet1(platform::CtrlKey(), pressed);
    if (modifiers & platform::ModAlt) SendSet1(platform::AltKey(), pressed);
}

// Finds the key that types a character and the modifiers it needs: 'a' becomes key "A" without
// Shift, 'A' the same key with Shift. Any other character is looked up under its own name without
// modifiers, and Deliver sends nothing when there is no such key.
const platform::KeyInfo* KeyForCharacter(uint8_t character, uint8_t& modifiers) {
    char name[2] = {static_cast<char>(character), 0};
    modifiers = 0;
    if (character >= 'a' && character <= 'z')
        name[0] = static_cast<char>(character - 32);
    else if (character >= 'A' && character <= 'Z')
        modifiers = platform::ModShift;
    if (character == ' ') return platform::FindKey("Space");
    return platform::FindKey(name);
}

// Who owns the keyboard is asked at delivery and not when the event is scheduled, so one script
// works whether the game has its own handler in place at that moment or reads keys through the
// BIOS.
void Deliver(const Event& event) {
    switch (event.kind) {
    case EventKind::KeyDown:
        if (platform::GameOwnsKeyboard()) {
            SendModifiers(event.modifiers, true);
            SendSet1(*event.key, true);
        } else {
            uint16_t word = platform::BiosWordFor(*event.key, event.modifiers);
            // A word of 0 means that the key types nothing, so nothing goes into the buffer.
            if (word != 0) platform::PushBiosKey(word);
        }
        break;
    case EventKind::KeyUp:
        // A release matters only to the game's handler, as the BIOS buffer holds presses alone.
        // The key goes up before its modifiers, the reverse of the press.
        if (platform::GameOwnsKeyboard()) {
            SendSet1(*event.key, false);
            SendModifiers(event.modifiers, false);
        }
        break;
    case EventKind::Character:
        if (platform::GameOwnsKeyboard()) {
            uint8_t modifiers;
            if (const platform::KeyInfo* key = KeyForCharacter(event.character, modifiers)) {
                SendModifiers(modifiers, true);
                SendSet1(*key, true);
                SendSet1(*key, false);
                SendModifiers(modifiers, false);
            }
        } else {
            // The word carries the character alone, with a scan code of 0.
            platform::PushBiosKey(event.character);
        }
        break;
    case EventKind::Break:
        if (platform::GameOwnsKeyboard()) {
            // Ctrl-Break reaches the game's handler as bytes and does nothing else.
            uint8_t bytes[platform::MaxSet1Bytes];
            int count = platform::Set1Bytes(platform::PauseKey(), true, true, bytes);
            SendSet1(platform::CtrlKey(), true);
            for (int i = 0; i < count; ++i)
                platform::RaiseKeyboardInterrupt(bytes[i]);
            SendSet1(platform::CtrlKey(), false);
        } else {
            platform::NoteBreak();
        }
        break;
    case EventKind::Shot:
        SaveScreen(ShotPaths[event.shot]);
        ShotsTaken[event.shot] = true;
        break;
    }
}

// Delivers what the clock has reached or passed, without moving it. NextEvent moves on before
// Deliver runs, so if a delivery leads back here, the same event is not delivered twice. The stop
// is checked last, so events due by then still arrive.
void DeliverDue() {
    while (NextEvent < EventCount && Events[NextEvent].at <= Units)
        Deliver(Events[NextEvent++]);
    if (StopUnits != 0 && Units >= StopUnits) Stop();
}

// Moves the clock forward to a time, delivering each event on the way at its own time.
void AdvanceTo(uint64_t target) {
    // With the clock at 100, events at 150 and 300, a stop at 200 and a target of 400, the clock
    // goes to 150, the first event is delivered, the second is left, and the run stops at 200.
    while (NextEvent < EventCount && Events[NextEvent].at <= target) {
        if (StopUnits != 0 && Events[NextEvent].at > StopUnits) break;
        // An event that is already overdue is delivered at the present time; the clock does not go
        // back for it.
        if (Events[NextEvent].at > Units) MoveClockTo(Events[NextEvent].at);
        Deliver(Events[NextEvent++]);
    }
    if (StopUnits != 0 && target >= StopUnits) {
        MoveClockTo(StopUnits);
        Stop();
    }
    MoveClockTo(target);
}

// A full queue drops the event without a word; EventRoom tells beforehand how many still fit.
void Schedule(const Event& event) {
    if (EventCount == MaxEvents) return;
    // Keep the queue in time order; events of one time stay in the order given.
    uint32_t i = EventCount++;
    // Shifts later events up to make room, but never past NextEvent: an event scheduled for a time
    // already gone becomes the next to be delivered instead of landing among the delivered ones.
    while (i > NextEvent && Events[i - 1].at > event.at) {
        Events[i] = Events[i - 1];
        --i;
    }
    Events[i] = event;
}

} // namespace

void Reset() {
    platform::ResetSharedState();
    ResetFiles();
    EventCount = NextEvent = 0;
    ShotCount = 0;
    Hour = 12;
    Minute = Second = Hundredths = 0;
    // Must follow the setting of the time of day above, from which the start is worked out.
    StartUnits = Units = TimeOfDayUnits();
    StopUnits = 0;
    Stopped = false;
    ModeChanges = 0;
    Observer = nullptr;
    Watch = nullptr;
    TextLength = 0;
    Text[0] = 0;
    EchoText = false;
}

uint64_t Now() {
    return Units - StartUnits;
}

void AdvanceClock(uint64_t units) {
    AdvanceTo(Units + units);
}

// Only the address of key is kept, so the KeyInfo must live until the event has been delivered.
void ScheduleKey(uint64_t at, const platform::KeyInfo& key, uint8_t modifiers, bool pressed) {
    Schedule(Event{StartUnits + at, pressed ? EventKind::KeyDown : EventKind::KeyUp, modifiers, 0,
                   &key, 0});
}

void ScheduleCharacter(uint64_t at, uint8_t character) {
    Schedule(Event{StartUnits + at, EventKind::Character, 0, character, nullptr, 0});
}

void ScheduleBreak(uint64_t at) {
    Schedule(Event{StartUnits + at, EventKind::Break, 0, 0, nullptr, 0});
}

// Shots are numbered from 0 in the order of the successful calls, and ShotTaken takes that number.
// False when the 64 places are used up or the path does not fit whole.
bool ScheduleShot(uint64_t at, const char* path) {
    if (ShotCount == MaxShots || std::strlen(path) >= sizeof ShotPaths[0]) return false;
    std::snprintf(ShotPaths[ShotCount], sizeof ShotPaths[0], "%s", path);
    ShotsTaken[ShotCount] = false;
    Schedule(Event{StartUnits + at, EventKind::Shot, 0, 0, nullptr, ShotCount});
    ++ShotCount;
    return true;
}

bool ShotTaken(uint16_t shot) {
    return shot < ShotCount && ShotsTaken[shot];
}

// Delivered events count too, as they stay in the queue; 0 when nothing was scheduled.
uint64_t LastEventTime() {
    return EventCount == 0 ? 0 : Events[EventCount - 1].at - StartUnits;
}
uint32_t EventRoom() {
    return MaxEvents - EventCount;
}

void StopAt(uint64_t at) {
    // 0 takes the stop away, so a stop at the very start cannot be asked for.
    StopUnits = at == 0 ? 0 : StartUnits + at;
}
void StopNow() {
    Stop();
}
bool WasStopped() {
    return Stopped;
}

// Moves the start of the clock while keeping everything relative to it: the time elapsed, the
// events and the stop. An event 500 units after the old start is 500 units after the new one.
void SetTimeOfDay(uint8_t hour, uint8_t minute, uint8_t second, uint8_t hundredths) {
    // The BIOS tick count follows the time of day, so the clock starts there.
    uint64_t elapsed = Units - StartUnits;
    // 0 stands for no stop and must stay 0, so it is left out of the shift here and below.
    uint64_t stop = StopUnits == 0 ? 0 : StopUnits - StartUnits;
    for (uint32_t i = 0; i < EventCount; ++i)
        Events[i].at -= StartUnits;
    Hour = hour;
    Minute = minute;
    Second = second;
    Hundredths = hundredths;
    StartUnits = TimeOfDayUnits();
    Units = StartUnits + elapsed;
    for (uint32_t i = 0; i < EventCount; ++i)
        Events[i].at += StartUnits;
    StopUnits = stop == 0 ? 0 : StartUnits + stop;
}

// Kinds count from 1 and the random values from 0, so kind 3 is forced as the value 2. Kinds after
// the first 4096 are ignored.
void SetPieceKinds(const uint8_t* kinds, uint16_t count) {
    static uint16_t values[4096];
    if (count > 4096) count = 4096;
    for (uint16_t i = 0; i < count; ++i)
        values[i] = static_cast<uint16_t>(kinds[i] - 1);
    platform::ForceRandomValues(values, count);
}

void SetFreeMemory(uint32_t bytes) {
    platform::SetReportedFreeMemory(bytes);
}

const char* TextOutput() {
    return Text;
}
void EchoTextToStderr(bool echo) {
    EchoText = echo;
}

void CaptureScreen(uint8_t out[64000]) {
    std::memcpy(out, platform::VideoMemory(), 64000);
}

bool SaveScreenRaw(const char* path) {
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(platform::VideoMemory(), 1, 64000, file) == 64000;
    // fclose comes first in the condition so that the file is closed even after a failed write;
    // its own failure counts as well, since buffered bytes may be written only then.
    return std::fclose(file) == 0 && ok;
}

bool SaveScreenPng(const char* path) {
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const uint8_t* dac = platform::DacEntries();
    const uint8_t* screen = platform::VideoMemory();
    static uint8_t rgb[64000 * 3];
    // Each screen byte picks a DAC entry of three 6-bit values, so pixel value 5 takes its colour
    // from bytes 15 to 17, each widened to 8 bits.
    for (int i = 0; i < 64000; ++i)
        for (int c = 0; c < 3; ++c)
            rgb[i * 3 + c] = platform::SixBitToEightBit[dac[screen[i] * 3 + c]];
    bool written = platform::png::WriteRgbPng(file, rgb, 320, 200);
    return std::fclose(file) == 0 && written;
}

bool SaveScreen(const char* path) {
    size_t length = std::strlen(path);
    // Only a lower-case ".raw" selects the raw form; any other name gets a PNG. The length check
    // keeps the comparison inside short paths.
    if (length >= 4 && std::strcmp(path + length - 4, ".raw") == 0) return SaveScreenRaw(path);
    return SaveScreenPng(path);
}

void SetIdleObserver(IdleObserver observer) {
    Observer = observer;
}

void SetClockWatch(ClockWatch watch) {
    Watch = watch;
}

uint32_t VideoModeChanges() {
    return ModeChanges;
}

// --- what headless_backend.cpp carries the contract out with --------------------------

uint64_t ChargeClockReading() {
    // The charge lets a loop that does nothing but read the timer come to an end, since time would
    // otherwise stand still.
    MoveClockTo(Units + ReadingCostUnits);
    DeliverDue();
    return Units;
}

void JumpToNextEvent() {
    // Nothing else can happen while the program waits: jump to the next event.
    if (NextEvent >= EventCount) Stop();
    AdvanceTo(Events[NextEvent].at);
}

void DeliverDueEvents() {
    DeliverDue();
}

void CountModeChange() {
    ++ModeChanges;
}

void IdleFor(int32_t units) {
    if (Observer != nullptr) Observer(units);
    // A wait of 0 or less leaves the clock alone; a negative number cast to unsigned would be a
    // jump of enormous length.
    if (units > 0) AdvanceTo(Units + static_cast<uint64_t>(units));
}

void AppendText(const char* text) {
    size_t length = std::strlen(text);
    // Keeps what fits and one byte for the terminator: with 8190 bytes held, a text of 5 adds 1.
    // The echo below still writes the text whole.
    if (TextLength + length >= TextCapacity) length = TextCapacity - 1 - TextLength;
    std::memcpy(Text + TextLength, text, length);
    TextLength += length;
    Text[TextLength] = 0;
    if (EchoText) {
        std::fputs(text, stderr);
        std::fflush(stderr);
    }
}

void VirtualTimeOfDay(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths) {
    // The time of day moves on with the virtual clock.
    uint64_t start = ((Hour * 60u + Minute) * 60u + Second) * 100u + Hundredths;
    // Multiplies before dividing so that the hundredths survive; SplitTimeOfDay wraps a count that
    // runs past midnight.
    platform::SplitTimeOfDay(start + (Units - StartUnits) * 100 / platform::TimerUnitsPerSecond,
                             hour, minute, second, hundredths);
}

} // namespace platform::headless
