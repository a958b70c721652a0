/*
 * Splits a settings text into lines, hands the settings to a caller's reader, and writes the text
 * back with new values in place. Reading and writing both go through Lines and SplitLine, so a
 * line number from the reader means the same line to the writer, as long as both are given the
 * same text. The writer goes over the text twice: first to learn what each section sets and how
 * many headings it has, then to build the output. Nothing is kept between calls, and a split
 * line's views point into the caller's text, which must outlive them.
 */
#include "platform/host/settings_text.h"

#include "platform/host/cp437.h"
#include "platform/host/limits.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>

namespace platform {

namespace {

// Apart from section, which is a lower-case copy, the fields are views into whole. The tests run
// in order, so "# left = A" is a comment and not a setting.
SettingsLine SplitLine(std::string_view whole) {
    SettingsLine line;
    line.whole = whole;
    std::string_view text = TrimBlanks(whole);
    // A file with CR LF line ends leaves a '\r' on each line, which TrimBlanks does not remove. It
    // comes off here, and the blanks before it after that; whole still has it, so the writer can
    // put it back.
    if (!text.empty() && text.back() == '\r') text = TrimBlanks(text.substr(0, text.size() - 1));
    if (text.empty()) return line;
    if (text[0] == '#' || text[0] == ';') {
        line.kind = SettingsLine::Comment;
    } else if (text[0] == '[' && text.back() == ']') {
        line.kind = SettingsLine::Section;
        line.section = LowerCase(TrimBlanks(text.substr(1, text.size() - 2)));
    } else if (size_t equals = text.find('='); equals != std::string_view::npos) {
        line.kind = SettingsLine::Setting;
        line.name = TrimBlanks(text.substr(0, equals));
        std::string_view value = text.substr(equals + 1);
        // "left = A   # my key": a # or ; after a blank starts a comment (no value has them).
        for (size_t at = 1; at < value.size(); ++at)
            if ((value[at] == '#' || value[at] == ';') &&
                (value[at - 1] == ' ' || value[at - 1] == '\t')) {
                // The comment takes the blanks before it along. In "left = A   # my key" the value
                // part is " A   # my key": the # is at 5, the last non-blank before it at 1, so
                // start is 2, the value " A" and the comment "   # my key". With nothing but
                // blanks before the #, start is 0 and the value is empty.
                size_t start = value.find_last_not_of(" \t", at - 1);
                start = start == std::string_view::npos ? 0 : start + 1;
                line.comment = value.substr(start);
                value = value.substr(0, start);
                break;
            }
        line.value = TrimBlanks(value);
    } else {
        line.kind = SettingsLine::Other;
    }
    return line;
}

// The '\n' is left out of each view. A text that ends in '\n' gives no extra empty line ("a\n" is
// one line, "a\n\n" two), and an empty text gives none.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// UTF-8 without control characters other than the tab and line ends: a settings file is text
// a player edits, and anything else is some other file.
bool IsText(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        uint32_t code;
        size_t length = DecodeUtf8(text.data() + i, text.size() - i, code);
        // The length is tested first, because code holds nothing to go by when no character was
        // decoded.
        if (length == 0 || code == 0x7F ||
            (code < 0x20 && code != '\t' && code != '\n' && code != '\r'))
            return false;
        i += length;
    }
    return true;
}

// The match is exact, so the name must already be lower case, as SplitLine makes it. The pointer
// is into layout.
const SettingsSection* FindSection(const SettingsLayout& layout, const std::string& name) {
    for (const SettingsSection& section : layout)
        if (section.name == name) return &section;
    return nullptr;
}

// "[keys], [pad] and [window]".
std::string SectionNames(const SettingsLayout& layout) {
    std::string names;
    for (size_t i = 0; i < layout.size(); ++i)
        names += std::string(i == 0                   ? ""
                             : i + 1 == layout.size() ? " and "
                                                      : ", ") +
                 "[" + layout[i].name + "]";
    return names;
}

} // namespace

std::string LowerCase(std::string_view text) {
    std::string lower(text);
    // The cast to unsigned char is needed: std::tolower is undefined for a negative char, which a
    // byte of a UTF-8 letter can be.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::string_view TrimBlanks(std::string_view text) {
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    size_t end = text.find_last_not_of(" \t");
    return text.substr(start, end - start + 1);
}

std::vector<std::string_view> SettingsList(std::string_view value) {
    std::vector<std::string_view> items;
    while (true) {
        size_t comma = value.find(',');
        items.push_back(TrimBlanks(value.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    // A lone empty item means an empty value and is dropped. Empty items beside a comma stay for
    // the caller to judge: "A,,B" gives three items, the middle one empty.
    if (items.size() == 1 && items[0].empty()) items.clear();
    return items;
}

std::vector<SettingsFault> ReadSettingsLines(
    std::string_view text, const SettingsLayout& layout,
    const std::function<std::string(const SettingsLine& line, const std::string& where)>&
        readSetting) {
    std::vector<SettingsFault> faults;
    if (text.size() > MaxSettingsBytes) {
        faults.push_back({0,
                          "the file is larger than " + std::to_string(MaxSettingsBytes / 1024) +
                              " KiB, so it is not a settings file",
                          {},
                          {}});
        return faults;
    }
    if (!IsText(text)) {
        faults.push_back({0, "the file is not text", {}, {}});
        return faults;
    }
    std::string section;
    std::vector<std::string_view> lines = Lines(text);
    for (size_t number = 1; number <= lines.size(); ++number) {
        std::string where = "line " + std::to_string(number);
        auto fault = [&](const std::string& text) { faults.push_back({number, text, {}, {}}); };
        if (lines[number - 1].size() > MaxSettingsLineBytes) {
            fault(where + ": longer than " + std::to_string(MaxSettingsLineBytes) + " characters");
            continue;
        }
        SettingsLine line = SplitLine(lines[number - 1]);
        line.number = number;
        if (line.kind == SettingsLine::Section) {
            // An unknown section is taken over too. Otherwise the settings under it would count
            // for the section before it.
            section = line.section;
            if (FindSection(layout, section) == nullptr)
                fault(where + ": [" + section + "] is not a section (they are " +
                      SectionNames(layout) + ")");
            continue;
        }
        if (line.kind == SettingsLine::Other) fault(where + ": not a setting (NAME = VALUE)");
        if (line.kind != SettingsLine::Setting) continue;
        if (FindSection(layout, section) == nullptr) {
            // Settings under an unknown heading are passed over quietly, since the heading has had
            // its fault already.
            if (section.empty()) fault(where + ": a setting before any section");
            continue;
        }
        line.section = section;
        std::string text = readSetting(line, where);
        // Unlike the faults above, this one carries the section and name, so the caller can tell
        // which setting the line failed to set. A name given twice reaches readSetting twice, in
        // the text's order.
        if (!text.empty()) faults.push_back({number, text, section, LowerCase(line.name)});
    }
    return faults;
}

std::string WriteSettingsLines(
    std::string_view previous, std::string_view fresh, const SettingsLayout& layout,
    const std::function<std::string(const std::string& section, const std::string& name)>& valueOf,
    const std::map<size_t, std::string>& kept) {
    if (TrimBlanks(previous).empty()) previous = fresh;
    auto known = [&](const std::string& section, std::string_view name) {
        const SettingsSection* found = FindSection(layout, section);
        return found != nullptr && std::find(found->names.begin(), found->names.end(),
                                             LowerCase(name)) != found->names.end();
    };

    // A section may come in several blocks ("[keys] ... [pad] ... [keys]"): what it lacks goes
    // after its last block, once, and only what no block of it sets, so nothing is set twice.
    // A kept line sets its name only where its value stands (below).
    std::map<std::string, std::vector<std::string>> written; // names each section holds
    std::map<std::string, size_t> blocksLeft;                // headings of it still to come
    {
        std::string at;
        std::vector<std::string_view> all = Lines(previous);
        for (size_t number = 1; number <= all.size(); ++number) {
            SettingsLine line = SplitLine(all[number - 1]);
            // This pass counts the headings and the next one counts them down, so zero left means
            // the block at hand is the section's last.
            if (line.kind == SettingsLine::Section) ++blocksLeft[at = line.section];
            if (line.kind == SettingsLine::Setting && known(at, line.name) &&
                kept.find(number) == kept.end())
                written[at].push_back(LowerCase(line.name));
        }
    }

    std::string out;
    std::string section;
    std::vector<std::string> sectionsSeen;
    // Where a section's missing lines go: after its last setting, or after its heading, so
    // that the comments written above the next section stay with it.
    size_t insertAt = 0;
    // Called when a block ends, at the next heading or at the end of the text. It does nothing for
    // an unknown section or while another block of the same section is still to come.
    auto addMissing = [&](const std::string& which) {
        const SettingsSection* found = FindSection(layout, which);
        if (found == nullptr || blocksLeft[which] > 0) return;
        std::string lines;
        for (const std::string& name : found->names)
            if (std::find(written[which].begin(), written[which].end(), name) ==
                written[which].end())
                lines += name + " = " + valueOf(which, name) + "\n";
        out.insert(insertAt, lines);
    };
    std::vector<std::string_view> lines = Lines(previous);
    for (size_t number = 1; number <= lines.size(); ++number) {
        std::string_view whole = lines[number - 1];
        SettingsLine line = SplitLine(whole);
        // A heading is handled below even if its number is in kept, since the section and the
        // count of blocks depend on it.
        if (auto keep = kept.find(number);
            keep != kept.end() && line.kind != SettingsLine::Section) {
            // A line the reader could not use is the player's to mend: it stays as written, and
            // only a changed value needs a line of its own.
            out += std::string(whole) + "\n";
            if (line.kind == SettingsLine::Setting && known(section, line.name)) {
                insertAt = out.size();
                std::string name = LowerCase(line.name);
                // If the value is still the one the reader took for this line, the name counts as
                // written and nothing is added. If the reader took "Left" and the value is now
                // "Q", the name stays missing, and addMissing writes a line for it further down.
                if (valueOf(section, name) == keep->second) written[section].push_back(name);
            }
            continue;
        }
        if (line.kind == SettingsLine::Section) {
            // The block before is closed first, while section and insertAt still belong to it;
            // both are overwritten just below.
            addMissing(section);
            section = line.section;
            --blocksLeft[section];
            sectionsSeen.push_back(section);
            out += std::string(whole) + "\n";
            insertAt = out.size();
            continue;
        } else if (line.kind == SettingsLine::Setting && known(section, line.name)) {
            std::string name = LowerCase(line.name);
            std::string value = valueOf(section, name);
            // The texts are compared as spelled, so a value that differs just in case or inner
            // spacing is rewritten in valueOf's form.
            if (value != line.value) {
                // Keep the line's own spelling of the name and its spacing up to the value.
                size_t equals = whole.find('=');
                // In "Left =  A  # mine" the = is at 5 and the value at 8, so head is "Left =  ";
                // a new value B gives "Left =  B  # mine". A line that ends at the = has no start,
                // and gets one blank before the value.
                size_t start = whole.find_first_not_of(" \t", equals + 1);
                std::string head(
                    whole.substr(0, start == std::string_view::npos ? equals + 1 : start));
                if (start == std::string_view::npos) head += " ";
                // SplitLine took the '\r' off before it cut the comment, so it has to be put back
                // here for the line to keep its own ending.
                out += head + value + std::string(line.comment) +
                       (whole.ends_with('\r') ? "\r" : "") + "\n";
                insertAt = out.size();
                continue;
            }
            out += std::string(whole) + "\n";
            insertAt = out.size();
            continue;
        }
        // Comments, blank lines and lines not known here do not move insertAt, so missing settings
        // go in above them.
        out += std::string(whole) + "\n";
    }
    // No heading follows the last block, so it is closed here.
    addMissing(section);
    for (const SettingsSection& which : layout)
        if (std::find(sectionsSeen.begin(), sectionsSeen.end(), which.name) == sectionsSeen.end()) {
            // A blank line sets the new section apart, unless the text is empty or already ends in
            // one.
            out += std::string(out.empty() || out.ends_with("\n\n") ? "" : "\n") + "[" +
                   which.name + "]\n";
            insertAt = out.size();
            addMissing(which.name);
        }
    return out;
}

} // namespace platform
