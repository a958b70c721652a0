/*
 * Checks which key the game receives for a pressed key or pad button, under settings read from
 * text and under the defaults. Results are compared as pointers with what FindKey returns, null
 * meaning that nothing is delivered.
 */
#include "platform/host/settings_remap.h"

#include <gtest/gtest.h>

namespace {

using platform::DefaultSettings;
using platform::FindKey;
using platform::PadButton;
using platform::ReadSettings;
using platform::Settings;

TEST(SettingsRemap, InPlayABoundKeyDeliversItsActionAndAKeyBoundAwayNothing) {
    Settings wasd = ReadSettings("[keys]\nleft = A\nright = D\nturn = W, Up\ndrop = S\n").settings;
    struct Case {
        const char* pressed;
        const char* delivered; // nullptr: nothing reaches the game
    };
    // Left and KP4 lost their action to A, so they deliver nothing. Up still works because the
    // turn line lists it, Esc keeps its default, and Space and P belong to no action and pass
    // through.
    for (Case c :
         {Case{"A", "Left"}, Case{"D", "Right"}, Case{"W", "Up"}, Case{"Up", "Up"},
          Case{"S", "Down"}, Case{"Esc", "Esc"}, Case{"Left", nullptr}, Case{"KP4", nullptr},
          Case{"Down", nullptr}, Case{"Space", "Space"}, Case{"P", "P"}}) {
        const platform::KeyInfo* got = platform::PlayKeyFor(wasd, *FindKey(c.pressed));
        EXPECT_EQ(got, c.delivered ? FindKey(c.delivered) : nullptr) << c.pressed;
    }
    // The defaults deliver every key as it is.
    for (const char* name : {"Left", "KP4", "Up", "Esc", "A"})
        EXPECT_EQ(platform::PlayKeyFor(DefaultSettings(), *FindKey(name)), FindKey(name));
    EXPECT_EQ(platform::PlayKeyFor(DefaultSettings(), PadButton::South), FindKey("Up"));
    EXPECT_EQ(platform::PlayKeyFor(DefaultSettings(), PadButton::Start), nullptr);
}

} // namespace
