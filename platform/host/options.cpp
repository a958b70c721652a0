// The parts of reading a command line that are the same for every table of options.
#include "platform/host/options.h"

#include <cstring>

namespace platform {

// Cuts at the first equals sign, so "--a=b=c" gives "--a". A word without the double dash is
// returned whole, even with an equals sign in it.
std::string OptionName(const char* word) {
    const char* equals = std::strchr(word, '=');
    if (std::strncmp(word, "--", 2) != 0 || equals == nullptr) return word;
    return std::string(word, static_cast<size_t>(equals - word));
}

std::string UnknownWordError(const char* word, const std::string& name) {
    return word[0] == '-' ? "unknown option '" + name + "'"
                          : "unexpected argument '" + std::string(word) + "'";
}

// A null argument marks an option without a value, one starting with '[' an optional value,
// anything else a required one. On success index rests on the last word used, so the caller's next
// step goes past a value taken from its own word. The value points into argv and is not copied.
bool TakeOptionValue(int argc, const char* const* argv, int& index, const char* name,
                     const char* argument, const char*& value, std::string& error) {
    const char* word = argv[index];
    const char* equals = std::strchr(word, '=');
    value = equals != nullptr && std::strncmp(word, "--", 2) == 0 ? equals + 1 : nullptr;
    if (argument == nullptr) {
        if (value == nullptr) return true;
        error = std::string("option '") + name + "' takes no value";
        return false;
    }
    if (value == nullptr && argument[0] == '[') {
        // An optional value gives way to a following option, and value stays null. A required one
        // below takes the next word even if it starts with a dash.
        if (index + 1 == argc || argv[index + 1][0] == '-') return true;
        value = argv[++index];
    }
    if (value == nullptr) {
        if (index + 1 == argc) {
            error = std::string("option '") + name + "' needs " + argument;
            return false;
        }
        value = argv[++index];
    }
    // Catches both "--name=" and an empty word of its own, for optional values too.
    if (*value == 0) {
        error = std::string("option '") + name + "' needs " + argument + ", not an empty one";
        return false;
    }
    return true;
}

// The column counts from the line's start, and at least two spaces stay before the help. With
// column 24, "  -r, --replay FILE" is 19 characters and gets five spaces.
std::string OptionHelpLines(const char* name, const char* argument, const char* help, size_t column,
                            const char* letter) {
    std::string text =
        std::string("  ") + (letter != nullptr ? std::string(letter) + ", " : "") + name;
    if (argument != nullptr) text += std::string(" ") + argument;
    // A name that reaches the help's column gets a line of its own.
    if (text.size() + 2 > column)
        text.append(1, '\n').append(column, ' ');
    else
        text.resize(column, ' ');
    for (const char* c = help; *c != 0; ++c) {
        text += *c;
        if (*c == '\n') text += std::string(column, ' ');
    }
    return text + "\n";
}

} // namespace platform
