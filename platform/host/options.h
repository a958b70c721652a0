// Command lines read from a table of options, the way GNU programs read theirs: --name VALUE or
// --name=VALUE (an equals sign may stand in the value too), in any order, the later of two
// contrary options winning. The desktop program and the headless runner each keep one table;
// an option added to it is read with the others and shows in --help, once.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace platform {

// One option of a program's table.
template <typename Settings> struct OptionRule {
    const char* name; // with its two dashes
    // What its value names in --help ("FILE"); nullptr when it takes none. In brackets
    // ("[DATE]") the value may be left out: it is the next word unless that starts with '-'.
    const char* argument;
    const char* help; // its text in --help; each '\n' goes on in a line under the first
    // Takes the option into the settings; value is nullptr for an option without one (or whose
    // value was left out), and never empty for one with. Returns why the value cannot be used, or
    // an empty text.
    std::string (*apply)(Settings& settings, const char* value);
    const char* letter = nullptr; // "-h": the same option as one letter; nullptr for none
};

// The name of the option a word names: the word up to an '=' when it starts with "--".
std::string OptionName(const char* word);

// Why a word that names no option of the table is refused: an unknown option, or a word that
// is no option at all.
std::string UnknownWordError(const char* word, const std::string& name);

// Takes the value of the option in argv[index] that the rule (name, argument) reads: after its
// '=', or the next word, moving index past it; nullptr for an option without one or a value
// left out. Returns false
// with why when the value is missing, empty, or given to an option that takes none.
bool TakeOptionValue(int argc, const char* const* argv, int& index, const char* name,
                     const char* argument, const char*& value, std::string& error);

// One option's lines of --help: "  --name ARGUMENT" ("  -l, --name" with a letter), its help
// from the column on (on the next line when the name reaches it), the help's further lines
// under the first.
std::string OptionHelpLines(const char* name, const char* argument, const char* help, size_t column,
                            const char* letter = nullptr);

// Reads the words after the program's name (argv[1] on) into settings, option by option. On
// the first word that cannot be used, returns false with why, without the program's name;
// settings are then only partly set.
template <typename Settings>
bool ReadOptions(std::span<const OptionRule<Settings>> rules, int argc, const char* const* argv,
                 Settings& settings, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string name = OptionName(argv[i]);
        const OptionRule<Settings>* rule = nullptr;
        for (const OptionRule<Settings>& candidate : rules)
            if (name == candidate.name || (candidate.letter != nullptr && name == candidate.letter))
                rule = &candidate;
        if (rule == nullptr) {
            error = UnknownWordError(argv[i], name);
            return false;
        }
        const char* value = nullptr;
        if (!TakeOptionValue(argc, argv, i, rule->name, rule->argument, value, error)) return false;
        error = rule->apply(settings, value);
        if (!error.empty()) return false;
    }
    return true;
}

// The lines of --help for every option of the table, in its order.
template <typename Settings>
std::string OptionsHelp(std::span<const OptionRule<Settings>> rules, size_t column) {
    std::string text;
    for (const OptionRule<Settings>& rule : rules)
        text += OptionHelpLines(rule.name, rule.argument, rule.help, column, rule.letter);
    return text;
}

} // namespace platform
