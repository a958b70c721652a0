// The desktop program's options: a table of them, read the way GNU programs read theirs
// (--name VALUE or --name=VALUE, the last of two contrary options wins).
#include "platform/sdl/options.h"

#include "platform/version.h"

#include <cstring>

namespace platform::sdl {
namespace {

// Turns the command line into an Options value and writes the texts that describe it, both from
// one table. ParseOptions looks each word up in the table, checks that a value is present exactly
// when the entry asks for one, and lets the entry's function write into Options. HelpText walks
// the same table, so a new entry is parsed and listed without further code. The entries run as
// they are read, so after a failure Options still holds what the earlier words set.
struct OptionRule {
    const char* name;     // with its two dashes
    const char* argument; // what its value names in --help; nullptr when it takes none
    const char* help;     // one line for --help
    // The value is nullptr when argument is nullptr; otherwise ParseOptions passes a string that
    // is not empty.
    void (*apply)(Options& options, const char* value);
};

// The order here is the order in --help. The functions capture nothing, which lets them convert to
// plain function pointers, and the ones that take a value copy it into a std::string of Options.
const OptionRule Rules[] = {
    {"--fullscreen", nullptr, "start in full screen (Alt+Enter or F11 switches at any time)",
     [](Options& o, const char*) { o.fullScreen = true; }},
    {"--window", nullptr, "start in a window (the default)",
     [](Options& o, const char*) { o.fullScreen = false; }},
    {"--no-pause", nullptr, "play on while the window does not have the keyboard",
     [](Options& o, const char*) { o.pauseOnFocusLoss = false; }},
    {"--record", "FILE", "record the whole run into FILE, to share it or play it back",
     [](Options& o, const char* value) { o.record = value; }},
    {"--replay", "FILE", "play the recording FILE back in the window (Esc stops it)",
     [](Options& o, const char* value) { o.replay = value; }},
    {"--data", "DIR", "read the five data files from the folder DIR",
     [](Options& o, const char* value) { o.dataFolder = value; }},
    {"--scores", "FILE", "keep the best scores in FILE (made with the default list if missing)",
     [](Options& o, const char* value) { o.scoresFile = value; }},
    {"--help", nullptr, "show this text and end",
     [](Options& o, const char*) { o.action = Options::Action::ShowHelp; }},
    {"--version", nullptr, "show the version and end",
     [](Options& o, const char*) { o.action = Options::Action::ShowVersion; }},
};

// Only the full name matches: "--full" does not find "--fullscreen".
const OptionRule* RuleNamed(const std::string& name) {
    for (const OptionRule& rule : Rules)
        if (name == rule.name) return &rule;
    return nullptr;
}

} // namespace

bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        std::string name = word;
        const char* value = nullptr;
        size_t equals = word.find('=');
        // Only words with two dashes are split, at the first '='. "--data=a=b" gives the name
        // "--data" and the value "a=b", while "-x=1" stays whole and is reported so.
        if (word.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = word.substr(0, equals);
            // Points into argv itself, so "--data=" gives an empty string here rather than
            // nullptr, and the two cases get different messages below.
            value = argv[i] + equals + 1;
        }
        const OptionRule* rule = RuleNamed(name);
        if (rule == nullptr) {
            error = word.rfind("-", 0) == 0 ? "unknown option '" + name + "'"
                                            : "unexpected argument '" + word + "'";
            return false;
        }
        if (rule->argument == nullptr && value != nullptr) {
            error = "option '" + name + "' takes no value";
            return false;
        }
        if (rule->argument != nullptr && value == nullptr) {
            if (i + 1 == argc) {
                error = "option '" + name + "' needs " + rule->argument;
                return false;
            }
            // Moving i on keeps the loop from reading the value as an option. The next word is
            // taken whatever it looks like: "--record --help" records into a file named "--help".
            value = argv[++i];
        }
        // The value has been set by now for a rule that takes one. An empty one is refused because
        // an empty string in Options means that the option was not given.
        if (rule->argument != nullptr && *value == 0) {
            error = "option '" + name + "' needs " + rule->argument + ", not an empty one";
            return false;
        }
        rule->apply(options, value);
    }
    // Checked after the loop because the two may come in either order. It also applies when --help
    // or --version was given, as those do not end the loop.
    if (!options.record.empty() && !options.replay.empty()) {
        error = "--record and --replay cannot be given together";
        return false;
    }
    return true;
}

// Has no line end of its own; HelpText adds one when it continues the text.
const char* UsageLine() {
    return "Usage: quibbo [OPTION]...";
}

std::string HelpText() {
    std::string text = UsageLine();
    text += "\nPlays QUIBBO, the falling-block puzzle game, in a window.\n\nOptions:\n";
    for (const OptionRule& rule : Rules) {
        std::string left = std::string("  ") + rule.name;
        if (rule.argument != nullptr) left += std::string(" ") + rule.argument;
        // Pads the left column to 20 characters: "  --record FILE" has 15 and gets 5 spaces. An
        // entry of 20 or more gets two spaces instead, so its help never touches it.
        left.resize(left.size() < 20 ? 20 : left.size() + 2, ' ');
        text += left + rule.help + "\n";
    }
    text += "\nExit code 64: an option that cannot be read; 65: a recording that cannot be "
            "played; the README lists the others.\n";
    text += "\nStarted in a folder that holds the five data files, the game plays there and keeps\n"
            "scores.hgh there. Otherwise it reads the installed data files and keeps the best\n"
            "scores in $XDG_DATA_HOME/quibbo/scores.hgh (~/.local/share/quibbo/ when unset).\n"
            "\nExit code 64: an option that cannot be read; the README lists the others.\n";
    return text;
}

std::string VersionText() {
    return std::string("quibbo ") + ProgramVersion + "\n";
}

} // namespace platform::sdl
