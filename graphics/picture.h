// Picture files (".vpc"): a width word, a height word, then the rows of palette indices.
#pragma once

#include <cstdint>

// Reads a picture into DrawTarget with its top-left pixel at (x, y), row by row straight from
// the file.
void LoadPicture(uint16_t x, uint16_t y, const char* fileName);
