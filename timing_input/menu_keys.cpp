#include "timing_input/menu_keys.h"

#include "platform/pc/keyboard.h"

void ReadKeyChar(uint8_t& character) {
    // No filtering: the 0 before an extended key's scan code is a character like any other.
    character = platform::ReadBiosKey();
}

uint8_t UpCaseGerman(uint8_t character) {
    uint8_t result = character;
    if (character >= 'a' && character <= 'z') result = static_cast<uint8_t>(character - 0x20);
    if (character == 0x84) result = 0x8E; // ä -> Ä
    if (character == 0x94) result = 0x99; // ö -> Ö
    if (character == 0x81) result = 0x9A; // ü -> Ü
    return result;
}
