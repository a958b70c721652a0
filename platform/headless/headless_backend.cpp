// The headless backend's side of the contract (platform/backend.h): a virtual clock that costs
// a little at every reading and jumps over idle time and key waits, scripted input delivered
// as the clock passes its time, text into a buffer. Nothing here waits for real time.
#include "platform/backend.h"
#include "platform/headless/headless.h"

namespace platform {

uint64_t backend::ClockUnits() {
    return headless::ChargeClockReading();
}

void backend::IdleHint(int32_t units) {
    headless::IdleFor(units);
}

void backend::WaitForKey() {
    headless::JumpToNextEvent();
}

void backend::PollKeys() {
    headless::DeliverDueEvents();
}

void backend::VideoModeChanged(uint8_t) {
    headless::CountModeChange();
}

void backend::WriteText(const char* text) {
    headless::AppendText(text);
}

void backend::GetTimeOfDay(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths) {
    headless::VirtualTimeOfDay(hour, minute, second, hundredths);
}

} // namespace platform
