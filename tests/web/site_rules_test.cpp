// What the site's own files keep of the program's rules, read from their sources: where the page
// must write a rule down for itself, it must say what the program says.
#include "scores/name_entry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

std::string SiteFile(const std::string& name) {
    std::ifstream in(std::string(QUIBBO_SOURCE_DIR) + "/platform/web/site/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The end screen's name for the board takes as many characters as name entry does, which the
// board then checks again.
TEST(WebSite, TheBoardsNameFieldHoldsAsManyCharactersAsNameEntry) {
    std::string page = SiteFile("index.html");
    std::smatch field;
    ASSERT_TRUE(std::regex_search(page, field, std::regex(R"(<input id="board-name"[^>]*>)")));
    std::string tag = field.str();
    std::smatch length;
    ASSERT_TRUE(std::regex_search(tag, length, std::regex(R"re(maxlength="(\d+)")re"))) << tag;
    EXPECT_EQ(std::stoi(length[1]), static_cast<int>(NameEntryCapacity)) << tag;
}

} // namespace
