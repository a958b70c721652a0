/*
 * Defines the menus' shared key byte, 0 until a key is stored.
 */
#include "timing_input/last_key.h"

uint8_t LastKey = 0;
