// The key script reader: each line is taken apart into its time, action and argument, checked
// whole, and only then turned into headless events.
#include "platform/headless/script.h"

#include "platform/headless/headless.h"
#include "platform/host/cp437.h"
#include "platform/host/keys.h"

#include <cstdio>
#include <cstring>

namespace platform::headless {
namespace {

struct Span {
    const char* at;
    size_t length;
};

enum class Action : uint8_t { Press, Release, Tap, Type, Break };

// One line, read: the events it makes and when.
struct ScriptLine {
    double ms;
    Action action;
    const platform::KeyInfo* key;
    uint8_t modifiers;
    Span text;       // what a type line types, UTF-8
    uint32_t events; // how many events it schedules
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

void SkipBlanks(Span& rest) {
    while (rest.length > 0 && IsBlank(*rest.at)) {
        ++rest.at;
        --rest.length;
    }
}

Span NextToken(Span& rest) {
    SkipBlanks(rest);
    Span token{rest.at, 0};
    while (token.length < rest.length && !IsBlank(rest.at[token.length]))
        ++token.length;
    rest.at += token.length;
    rest.length -= token.length;
    return token;
}

bool Is(Span token, const char* word) {
    return token.length == std::strlen(word) && std::memcmp(token.at, word, token.length) == 0;
}

// Nothing but blanks and a comment left.
bool OnlyComment(Span rest) {
    SkipBlanks(rest);
    return rest.length == 0 || *rest.at == '#';
}

// Shows a token in a message, cut short where it is long.
int Shown(Span token) {
    return static_cast<int>(token.length > 40 ? 40 : token.length);
}

bool Fail(ScriptError& error, const char* reason) {
    std::snprintf(error.reason, sizeof error.reason, "%s", reason);
    return false;
}

bool Fail(ScriptError& error, const char* format, Span token) {
    std::snprintf(error.reason, sizeof error.reason, format, Shown(token), token.at);
    return false;
}

// Calls each(character) for the code page 437 characters of a text; false at the first
// character that is not UTF-8 or that the code page lacks.
template <typename Each> bool ForEachCharacter(Span text, Each each) {
    size_t i = 0;
    while (i < text.length) {
        uint32_t codePoint = 0;
        size_t length = platform::DecodeUtf8(text.at + i, text.length - i, codePoint);
        uint8_t character = 0;
        if (length == 0 || !platform::CodePointToCp437(codePoint, character)) return false;
        each(character);
        i += length;
    }
    return true;
}

// The key of that name, in any case; nullptr for none.
const platform::KeyInfo* FindKeyNamed(Span part) {
    char name[24];
    if (part.length >= sizeof name) return nullptr;
    std::memcpy(name, part.at, part.length);
    name[part.length] = 0;
    return platform::FindKey(name);
}

bool ParseKey(Span token, ScriptLine& line, ScriptError& error) {
    line.modifiers = 0;
    Span part{token.at, 0};
    for (size_t i = 0; i <= token.length; ++i) {
        if (i < token.length && token.at[i] != '+') continue;
        part.length = static_cast<size_t>(token.at + i - part.at);
        if (i == token.length) break;
        const platform::KeyInfo* modifier = FindKeyNamed(part);
        if (modifier == &platform::ShiftKey())
            line.modifiers |= platform::ModShift;
        else if (modifier == &platform::CtrlKey())
            line.modifiers |= platform::ModCtrl;
        else if (modifier == &platform::AltKey())
            line.modifiers |= platform::ModAlt;
        else
            return Fail(error, "unknown modifier \"%.*s\" (Shift, Ctrl or Alt)", part);
        part.at = token.at + i + 1;
    }
    line.key = FindKeyNamed(part);
    if (line.key == nullptr) return Fail(error, "unknown key \"%.*s\"", part);
    return true;
}

// Reads one line; blank and comment lines give no events.
bool ParseLine(Span rest, double previousMs, ScriptLine& line, ScriptError& error) {
    line.events = 0;
    if (std::memchr(rest.at, 0, rest.length) != nullptr) return Fail(error, "a NUL byte");
    if (OnlyComment(rest)) return true;

    Span time = NextToken(rest);
    bool relative = time.at[0] == '+';
    Span number{time.at + (relative ? 1 : 0), time.length - (relative ? 1 : 0)};
    if (!ParseMilliseconds(number.at, number.length, line.ms))
        return Fail(error,
                    "the time \"%.*s\" is not milliseconds (such as 250, 16.5, or +20 after "
                    "the line before)",
                    time);
    if (relative) line.ms += previousMs;
    if (line.ms > LongestScriptMs) return Fail(error, "the time lies more than a day ahead");

    Span action = NextToken(rest);
    if (action.length == 0) return Fail(error, "an action is missing after the time");
    if (Is(action, "type")) {
        line.action = Action::Type;
        // The text starts after the one blank behind "type" and ends where a comment starts:
        // at a '#' after a blank, the blanks before it not typed. Any other '#' is typed.
        if (rest.length > 0) {
            ++rest.at;
            --rest.length;
        }
        for (size_t i = 1; i < rest.length; ++i) {
            if (rest.at[i] != '#' || !IsBlank(rest.at[i - 1])) continue;
            rest.length = i;
            while (rest.length > 0 && IsBlank(rest.at[rest.length - 1]))
                --rest.length;
            break;
        }
        line.text = rest;
        if (rest.length == 0) return Fail(error, "type needs a text");
        if (!ForEachCharacter(rest, [&](uint8_t) { ++line.events; }))
            return Fail(error, "the text holds a character that code page 437 lacks, or is "
                               "not UTF-8");
        return true;
    }
    if (Is(action, "break")) {
        line.action = Action::Break;
        line.events = 1;
    } else {
        if (Is(action, "press"))
            line.action = Action::Press;
        else if (Is(action, "release"))
            line.action = Action::Release;
        else if (Is(action, "tap"))
            line.action = Action::Tap;
        else
            return Fail(error, "unknown action \"%.*s\" (press, release, tap, type or break)",
                        action);
        Span key = NextToken(rest);
        if (key.length == 0) return Fail(error, "the key is missing");
        if (!ParseKey(key, line, error)) return false;
        line.events = line.action == Action::Tap ? 2 : 1;
    }
    if (!OnlyComment(rest)) {
        Span extra = NextToken(rest);
        return Fail(error, "unexpected \"%.*s\" at the end of the line", extra);
    }
    return true;
}

void ScheduleLine(const ScriptLine& line) {
    uint64_t at = UnitsFromMs(line.ms);
    switch (line.action) {
    case Action::Press:
        ScheduleKey(at, *line.key, line.modifiers, true);
        break;
    case Action::Release:
        ScheduleKey(at, *line.key, line.modifiers, false);
        break;
    case Action::Tap:
        ScheduleKey(at, *line.key, line.modifiers, true);
        ScheduleKey(UnitsFromMs(line.ms + 1), *line.key, line.modifiers, false);
        break;
    case Action::Type: {
        // One character a millisecond, as quick as a typist's fingers never are.
        double ms = line.ms;
        ForEachCharacter(line.text, [&](uint8_t character) {
            ScheduleCharacter(UnitsFromMs(ms), character);
            ms += 1;
        });
        break;
    }
    case Action::Break:
        ScheduleBreak(at);
        break;
    }
}

// Goes through the script line by line; schedules only when asked.
bool ReadScript(const char* text, size_t length, bool schedule, ScriptError& error) {
    uint32_t number = 0;
    uint64_t events = 0;
    const uint32_t room = EventRoom();
    double previousMs = 0;
    size_t start = 0;
    while (start < length) {
        size_t end = start;
        while (end < length && text[end] != '\n')
            ++end;
        Span content{text + start, end - start};
        if (content.length > 0 && content.at[content.length - 1] == '\r') --content.length;
        ++number;
        error.line = number;
        ScriptLine line{};
        if (!ParseLine(content, previousMs, line, error)) return false;
        if (line.events > 0) {
            previousMs = line.ms;
            events += line.events;
            if (events > room) return Fail(error, "too many events: the queue is full here");
            if (schedule) ScheduleLine(line);
        }
        start = end + 1;
    }
    error.line = 0;
    error.reason[0] = 0;
    return true;
}

} // namespace

bool ParseMilliseconds(const char* text, size_t length, double& ms) {
    size_t i = 0;
    double whole = 0;
    size_t digits = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        whole = whole * 10 + (text[i] - '0');
    }
    double fraction = 0, scale = 1;
    if (i < length && text[i] == '.') {
        for (++i; i < length && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
            // Beyond a nanosecond the digits change nothing.
            if (scale < 1e6) {
                fraction = fraction * 10 + (text[i] - '0');
                scale *= 10;
            }
        }
    }
    if (digits == 0 || i != length) return false;
    ms = whole + fraction / scale;
    return true;
}

bool ScheduleKeyScript(const char* text, size_t length, ScriptError& error) {
    if (!ReadScript(text, length, false, error)) return false;
    ReadScript(text, length, true, error);
    return true;
}

} // namespace platform::headless
