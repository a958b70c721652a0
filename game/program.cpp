#include "game/program.h"

uint8_t LastKey = 0;
