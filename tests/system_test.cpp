// The exit chain: the steps the program registers run last first when it halts.
#include "platform/backend.h"
#include "platform/pc/system.h"
#include "support.h"

#include <string>

namespace {

using SystemTest = HeadlessTest;

std::string Order;
platform::ExitStep PreviousOfFirst = nullptr;
platform::ExitStep PreviousOfSecond = nullptr;
// Each step puts back the hook that stood before it was registered, which hands the halt the next
// older step: SecondStep leaves FirstStep, and FirstStep leaves the null the chain began with.
void FirstStep() {
    Order += "first ";
    platform::ExitHook = PreviousOfFirst;
}
void SecondStep() {
    Order += "second ";
    platform::ExitHook = PreviousOfSecond;
}

TEST_F(SystemTest, HaltRunsEveryExitStepLastRegisteredFirst) {
    Order.clear();
    // Save the old hook before replacing it, or a step would restore itself.
    PreviousOfFirst = platform::ExitHook;
    platform::ExitHook = FirstStep;
    PreviousOfSecond = platform::ExitHook;
    platform::ExitHook = SecondStep;
    EXPECT_EQ(platform::RunProgram([] { platform::Halt(7); }), 7);
    EXPECT_EQ(Order, "second first ");
    EXPECT_EQ(platform::ExitHook, nullptr);
    EXPECT_EQ(platform::RunProgram([] {}), 0);
}

} // namespace
