// The settings text as lines, apart from what its settings mean (platform/host/settings.h):
// "[section]" headings, "name = value" lines, comments that start with # or ; (also after a
// value, behind a blank), blank lines. The reader reports every fault with its line; the writer
// keeps every line a player wrote and changes only the values. The desktop's file and the web
// page's stored copy are this one text.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A line of the text, split as the reader and the writer both see it.
struct SettingsLine {
    std::string_view whole;
    std::string_view name, value; // for a "name = value" line
    std::string_view comment;     // a comment after the value, with the blanks before it
    std::string section;          // a "[section]" line's name, lower case; for a setting that
                                  // the reader hands on, the section it stands in
    enum Kind { Blank, Comment, Section, Setting, Other } kind = Blank;
    size_t number = 0; // the line's number, from 1
};

// A fault of the text: the line it stands on (0: the whole text) and what is wrong, beginning
// with where it is ("line 4, left: ...").
struct SettingsFault {
    size_t line = 0;
    std::string text;
    std::string section, name; // for a setting of a known section, which one (lower case)
};

// What the text's sections are, for the reader and the writer: each section's name (lower
// case) with the names of its settings, in the order a fresh text writes them.
struct SettingsSection {
    std::string name;
    std::vector<std::string> names;
};
using SettingsLayout = std::vector<SettingsSection>;

// The text in lower case (ASCII), as names and sections are matched.
std::string LowerCase(std::string_view text);

// The text without the blanks and tabs around it.
std::string_view TrimBlanks(std::string_view text);

// A value's items, split at commas and trimmed: "A, Left" is "A" and "Left"; an empty value
// has none.
std::vector<std::string_view> SettingsList(std::string_view value);

// Reads the text's lines: a fault for a text too large or not text (then nothing more), for
// each line too long, a heading of a section the layout lacks, a line that is no setting, and a
// setting before any section; every setting of a known section goes to readSetting with where
// it is ("line 4"), and the fault that returns, unless empty, is kept. The faults in order.
std::vector<SettingsFault> ReadSettingsLines(
    std::string_view text, const SettingsLayout& layout,
    const std::function<std::string(const SettingsLine& line, const std::string& where)>&
        readSetting);

// The text again with valueOf(section, name) for every known setting: every line of previous
// stays (comments, blank lines, spacing, the names' spelling, lines it does not know) with only
// the values that changed replaced; a setting it lacks is added after its section's last one,
// and a section it lacks at its end. fresh is the text to start from when previous is empty.
// The lines in kept (by number, with the value the reader took for each: a faulty line's
// default) stay exactly as written; a setting whose value is no longer that one is then added
// as a line of its own.
std::string WriteSettingsLines(
    std::string_view previous, std::string_view fresh, const SettingsLayout& layout,
    const std::function<std::string(const std::string& section, const std::string& name)>& valueOf,
    const std::map<size_t, std::string>& kept = {});

} // namespace platform
