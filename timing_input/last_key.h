// The key the menus read last, which tells the title loop what to do next.
#pragma once

#include <cstdint>

// The last key read on the title screen or in name entry: 'P' or 'Q' after the title screen.
extern uint8_t LastKey;
