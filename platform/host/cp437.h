// Code page 437, the PC's character set: conversion from and to Unicode for typed text and
// for tools that label glyphs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// The code page 437 byte of a Unicode code point, if the code page has it (printable ASCII
// and the 128 upper characters; the German sharp s and the Greek beta share E1h).
bool CodePointToCp437(uint32_t codePoint, uint8_t& out);

// The Unicode code point of a code page 437 byte (20h to FFh; control codes map to themselves).
uint32_t Cp437ToCodePoint(uint8_t character);

// Reads the one UTF-8 sequence at the start of text: its length in bytes, with its code point
// in codePoint; 0 where the text does not start with a whole sequence in its shortest form
// (overlong forms stand for nothing, so they cannot smuggle in a character).
size_t DecodeUtf8(const char* text, size_t length, uint32_t& codePoint);

// Converts UTF-8 text to code page 437, dropping characters the code page lacks and bytes
// that are not valid UTF-8; returns how many bytes it wrote (at most capacity).
size_t Utf8ToCp437(const char* text, size_t length, uint8_t* out, size_t capacity);

// Appends the UTF-8 form of a code page 437 byte to out (room for 4 bytes); returns its length.
size_t Cp437ToUtf8(uint8_t character, char* out);

} // namespace platform
