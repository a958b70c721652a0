// Code page 437 from UTF-8: the one decoder that the desktop's text, the web page's keys and the
// key scripts share reads only whole sequences in their shortest form.
#include "platform/host/cp437.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Cp437, TheDecoderTakesWholeShortestSequencesOnly) {
    struct Case {
        std::string text;
        size_t length; // 0: no character here
        uint32_t codePoint;
    };
    const Case cases[] = {
        {"a", 1, 'a'},
        {"\xC3\x9F", 2, 0xDF},            // ß
        {"\xE2\x96\x91", 3, 0x2591},      // ░
        {"\xF0\x9F\x98\x80", 4, 0x1F600}, // an emoji: whole, though the code page lacks it
        {"\xC3\x9Fx", 2, 0xDF},           // only the first sequence
        {"\xC1\x81", 0, 0},               // 'A' in two bytes
        {"\xE0\x81\x81", 0, 0},           // and in three
        {"\xF0\x80\x81\x81", 0, 0},       // and in four
        {"\xC3", 0, 0},                   // cut short
        {"\xE2\x96", 0, 0},
        {"\xC3\x41", 0, 0},             // no continuation byte
        {"\x9F", 0, 0},                 // a stray continuation byte
        {"\xF8\x88\x80\x80\x80", 0, 0}, // five bytes are no UTF-8
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        uint32_t codePoint = 0;
        EXPECT_EQ(platform::DecodeUtf8(c.text.data(), c.text.size(), codePoint), c.length)
            << c.text;
        if (c.length != 0) {
            EXPECT_EQ(codePoint, c.codePoint) << c.text;
        }
    }
}

TEST(Cp437, TextBecomesTheCodePagesBytesAndWhatItLacksIsDropped) {
    struct Case {
        std::string text;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"Stra\xC3\x9F"
         "e",
         {'S', 't', 'r', 'a', 0xE1, 'e'}},
        {"\xCE\xB2", {0xE1}}, // the Greek beta, which many layouts type for ß
        {"\xC3\xA4\xC3\x84\xCF\x80", {0x84, 0x8E, 0xE3}},
        {"a\xE2\x82\xAC"
         "b",
         {'a', 'b'}}, // no euro sign in the code page
        {"a\xC1\x81"
         "b\xC3",
         {'a', 'b'}}, // an overlong form and a sequence cut short stand for nothing
    };
    for (const Case& c : cases) {
        uint8_t out[16];
        size_t count = platform::Utf8ToCp437(c.text.data(), c.text.size(), out, sizeof out);
        EXPECT_EQ(std::vector<uint8_t>(out, out + count), c.bytes) << c.text;
    }
    uint8_t one = 0;
    EXPECT_EQ(platform::Utf8ToCp437("\xC3\xA4xyz", 5, &one, 1), 1u) << "at most capacity";
    EXPECT_EQ(one, 0x84);
}

} // namespace
