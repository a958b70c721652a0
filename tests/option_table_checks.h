// The checks that every program's option table gets, for the desktop's and the runner's tests:
// each option misused in each way its kind allows, and --help showing each option once.
#pragma once

#include "platform/host/options.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

// A command line and the refusal it must get.
struct OptionRefusal {
    std::vector<std::string> words;
    std::string error;
};

// How often text holds part.
inline size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// For each option of the table: a value given to one that takes none, and a value missing (at
// the end, after another option) or empty (after '=', or as the next word). before is an
// option without a value that the table has.
template <typename Settings>
std::vector<OptionRefusal>
RefusalsOfEachOption(std::span<const platform::OptionRule<Settings>> rules,
                     const std::string& before) {
    std::vector<OptionRefusal> refusals;
    for (const auto& rule : rules) {
        std::string name = rule.name;
        if (rule.argument == nullptr) {
            refusals.push_back({{name + "=yes"}, "option '" + name + "' takes no value"});
            continue;
        }
        std::string needs = "option '" + name + "' needs " + rule.argument;
        // A value in brackets may be left out, but not given empty.
        if (rule.argument[0] != '[') {
            refusals.push_back({{name}, needs});
            refusals.push_back({{before, name}, needs});
        }
        refusals.push_back({{name + "="}, needs + ", not an empty one"});
        refusals.push_back({{name, ""}, needs + ", not an empty one"});
    }
    return refusals;
}

// Each option's line ("  --name ARGUMENT", "  -l, --name" with a letter) and the first line of its
// help stand in the help text once.
template <typename Settings>
void ExpectEachOptionOnce(std::span<const platform::OptionRule<Settings>> rules,
                          const std::string& help) {
    for (const auto& rule : rules) {
        std::string line =
            std::string("\n  ") + (rule.letter != nullptr ? std::string(rule.letter) + ", " : "") +
            rule.name + (rule.argument != nullptr ? std::string(" ") + rule.argument : "");
        EXPECT_EQ(CountOf(help, line), 1u) << rule.name;
        std::string text = rule.help;
        EXPECT_EQ(CountOf(help, text.substr(0, text.find('\n'))), 1u) << rule.name;
    }
}
