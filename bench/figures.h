// The benchmark drivers' output: a JSON list of {"name", "value", "unit", "goal"}, which
// bench/collect.py joins into results.json.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Measurements gather in memory, each echoed to standard output as it is added, and one call at
// the end writes them all. Goals are only carried along; nothing here compares a value with its
// goal.
struct Figure {
    std::string name;
    double value;
    std::string unit;
    std::string goal; // "<= 25", ">= 1000000", or empty
};

struct Figures {
    std::vector<Figure> list;

    void Add(const std::string& name, double value, const std::string& unit,
             const std::string& goal) {
        list.push_back(Figure{name, value, unit, goal});
        std::printf("%-78s %12.3f %s\n", name.c_str(), value, unit.c_str());
    }

    bool Write(const char* path) const {
        FILE* file = std::fopen(path, "w");
        if (file == nullptr) {
            std::perror(path);
            return false;
        }
        std::fputs("[\n", file);
        // Strings go in unescaped, so they must hold no quotes or backslashes. Six significant
        // digits are kept: 1234567 becomes 1.23457e+06. JSON allows no comma after the last entry.
        for (size_t i = 0; i < list.size(); ++i)
            std::fprintf(
                file,
                " {\"name\": \"%s\", \"value\": %.6g, \"unit\": \"%s\", \"goal\": \"%s\"}%s\n",
                list[i].name.c_str(), list[i].value, list[i].unit.c_str(), list[i].goal.c_str(),
                i + 1 < list.size() ? "," : "");
        std::fputs("]\n", file);
        bool ok = std::ferror(file) == 0;
        // fclose stands first so that the file is closed even after an earlier error; it also
        // flushes the buffer, so a full disk may show only here.
        return std::fclose(file) == 0 && ok;
    }
};
