// Recording and playing back the game's outside inputs, by the count of its progress points.
#include "platform/host/replay.h"

#include "platform/backend.h"
#include "platform/host/recording_files.h"
#include "platform/pc/system.h"
#include "platform/pc/timer.h"

namespace platform {

namespace {

enum class Mode : uint8_t { Off, Record, Replay };

Mode Current = Mode::Off;
uint32_t Progress = 0;

// Recording.
std::string Text;

// Playback: the recording, which its caller keeps until FinishReplay.
const Recording Nothing;
const Recording* Playing = &Nothing;
size_t NextInput = 0;
ReplayStop StopPlayback = nullptr;
ProgressObserver Observer = nullptr;
bool Delivering = false;
bool Escaped = false;
bool RanOut = false;
bool WentOn = false;
// The last count a playback may reach once it has given every input: the recorded run's end,
// or for a recording of format 1, which does not tell it, its last input's and what a game
// played without keys takes to its end, and more.
uint64_t LastCount = 0;
constexpr uint64_t Version1TailPoints = 100000;

// The PC's input tap while a run is recorded or played back.
class RunTap final : public InputTap {
  public:
    // Recorded while recording; while playing back dropped (false), and an Esc among them
    // stops the playback.
    bool AdmitOutsideInput(OutsideInput kind, uint32_t value) override;
    void CountProgressPoint() override;
    // While playing back: waits as long as the recorded wait lasted, then gives the keys that
    // came in it.
    bool WaitForKeyInstead() override;
    // While recording: the wait's time paces a playback.
    void KeyWaitEnded() override;
    // Recorded, or while playing back replaced by the recorded one.
    uint32_t SeedForRun(uint32_t seed) override;
};
RunTap Tap;

// An Esc as the keyboard sends it to the handler or puts it into the BIOS buffer.
constexpr uint8_t EscMakeCode = 0x01;
constexpr uint16_t EscBiosWord = 0x011B;

[[noreturn]] void StopNow() {
    if (StopPlayback != nullptr) StopPlayback();
    Halt(0); // a stop that returned: end the program all the same
}

// Gives every input placed at or before the current count.
void DeliverDue() {
    while (NextInput < Playing->inputs.size() && Playing->inputs[NextInput].at <= Progress) {
        const RecordedInput& input = Playing->inputs[NextInput++];
        Delivering = true;
        switch (input.kind) {
        case OutsideInput::Byte:
            RaiseKeyboardInterrupt(static_cast<uint8_t>(input.value));
            break;
        case OutsideInput::BiosKey:
            PushBiosKey(static_cast<uint16_t>(input.value));
            break;
        case OutsideInput::Break:
            NoteBreak();
            break;
        case OutsideInput::KeyWaitEnd:
            break; // only paces a key wait; here the game found its key without waiting
        case OutsideInput::Quit:
            Delivering = false;
            Halt(static_cast<uint8_t>(input.value));
        }
        Delivering = false;
    }
    if (NextInput < Playing->inputs.size()) return;
    if (Playing->stopped && Progress >= Playing->stopAt) {
        RanOut = true;
        StopNow();
    }
    if (Progress > LastCount) {
        WentOn = true;
        StopNow();
    }
}

} // namespace

void StartRecording() {
    ResetReplay();
    Current = Mode::Record;
    SetInputTap(&Tap);
    Text = RecordingHeader();
}

std::string FinishRecording(int exitCode, bool stopped) {
    if (Current != Mode::Record) return std::string();
    if (stopped)
        AppendStopLine(Text, Progress);
    else
        AppendEndLine(Text, Progress, exitCode);
    Current = Mode::Off;
    return Text;
}

void StartReplay(const Recording& recording, ReplayStop stop) {
    ResetReplay();
    Current = Mode::Replay;
    SetInputTap(&Tap);
    Playing = &recording;
    StopPlayback = stop;
    LastCount = recording.endKnown  ? recording.endAt
                : recording.stopped ? recording.stopAt
                                    : (recording.inputs.empty() ? 0 : recording.inputs.back().at) +
                                          Version1TailPoints;
}

ReplayOutcome FinishReplay(int exitCode, size_t* inputsLeft) {
    if (inputsLeft != nullptr) *inputsLeft = Playing->inputs.size() - NextInput;
    ReplayOutcome outcome = Escaped                              ? ReplayOutcome::Escaped
                            : WentOn                             ? ReplayOutcome::WentOn
                            : RanOut && !Playing->stopped        ? ReplayOutcome::RanOut
                            : NextInput < Playing->inputs.size() ? ReplayOutcome::Differs
                            : Playing->stopped != RanOut         ? ReplayOutcome::Differs
                            : !Playing->stopped && exitCode != Playing->exitCode
                                ? ReplayOutcome::Differs
                                : ReplayOutcome::Complete;
    Current = Mode::Off;
    Playing = &Nothing;
    NextInput = 0;
    return outcome;
}

bool ReplayHasInputs() {
    return Current == Mode::Replay && (NextInput < Playing->inputs.size() || Playing->stopped);
}

bool ReplayingRun() {
    return Current == Mode::Replay;
}

void ResetReplay() {
    Current = Mode::Off;
    Progress = 0;
    Text.clear();
    Playing = &Nothing;
    NextInput = 0;
    StopPlayback = nullptr;
    Observer = nullptr;
    Delivering = Escaped = RanOut = WentOn = false;
    LastCount = 0;
    SetInputTap(nullptr);
}

bool RunTap::AdmitOutsideInput(OutsideInput kind, uint32_t value) {
    if (Delivering || Current == Mode::Off) return true;
    if (Current == Mode::Replay) {
        if ((kind == OutsideInput::Byte && value == EscMakeCode) ||
            (kind == OutsideInput::BiosKey && value == EscBiosWord)) {
            Escaped = true;
            StopNow();
        }
        return false;
    }
    // A key wait's end is noted with its time, by KeyWaitEnded.
    if (kind != OutsideInput::KeyWaitEnd) AppendInputLine(Text, Progress, kind, value);
    return true;
}

void SetProgressObserver(ProgressObserver observer) {
    Observer = observer;
}

void RunTap::CountProgressPoint() {
    if (Current == Mode::Replay) DeliverDue();
    if (Current != Mode::Off) ++Progress;
    if (Current != Mode::Off && Observer != nullptr) Observer();
}

bool RunTap::WaitForKeyInstead() {
    if (Current != Mode::Replay) return false;
    size_t wait = NextInput;
    while (wait < Playing->inputs.size() && Playing->inputs[wait].at <= Progress &&
           Playing->inputs[wait].kind != OutsideInput::KeyWaitEnd)
        ++wait;
    if (NextInput == Playing->inputs.size() || Playing->inputs[NextInput].at > Progress) {
        // The game waits for a key and the recording has none for it here.
        RanOut = true;
        StopNow();
    }
    // As long as the recorded wait lasted, on this backend's clock: the window stays responsive
    // meanwhile, and a runner's captures fall at the moments they fell in the recorded run.
    if (wait < Playing->inputs.size() && Playing->inputs[wait].at <= Progress) {
        uint64_t until = Playing->inputs[wait].value;
        for (;;) {
            uint64_t elapsed = ReadClockUnits() - FirstClockUnits();
            if (elapsed >= until) break;
            uint64_t missing = until - elapsed;
            IdleHint(missing > INT32_MAX ? INT32_MAX : static_cast<int32_t>(missing));
        }
    }
    // The keys of the wait, and the wait's own line after them.
    DeliverDue();
    return true;
}

void RunTap::KeyWaitEnded() {
    if (Current != Mode::Record) return;
    uint64_t now = ReadClockUnits();
    AppendInputLine(Text, Progress, OutsideInput::KeyWaitEnd, now - FirstClockUnits());
}

uint32_t RunTap::SeedForRun(uint32_t seed) {
    if (Current == Mode::Record) {
        Day day;
        if (DailyRun(day)) AppendDailyLine(Text, day);
        AppendTimeLine(Text, seed);
    } else if (Current == Mode::Replay && Playing->timeKnown) {
        seed = static_cast<uint32_t>(Playing->hour) << 24 |
               static_cast<uint32_t>(Playing->minute) << 16 |
               static_cast<uint32_t>(Playing->second) << 8 | Playing->hundredths;
    }
    return seed;
}

} // namespace platform
