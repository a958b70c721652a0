// The desktop's settings file as the real save writes it: a fresh file of a name no file has,
// renamed over the old one, so a link planted where a fixed name was written is never written
// through, and a settings file that is a link stays one.
#include "platform/sdl/sdl_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class SettingsSave : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("quibbo-settings-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Reads the file, binds Left to J and saves: what the settings screen does.
    std::string ChangeAndSave(const fs::path& path) {
        platform::sdl::LoadSettingsFile(path.string());
        platform::Settings settings = platform::sdl::CurrentSettings();
        settings.keys[static_cast<int>(platform::PlayAction::Left)] = {platform::FindKey("J")};
        platform::sdl::ChangeSettings(settings);
        std::string error;
        EXPECT_TRUE(platform::sdl::SaveChangedSettings(error)) << error;
        return error;
    }

    // The names in the folder that the save may have left behind.
    int LeftOvers() {
        int count = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".tmp") ++count;
        return count;
    }

    fs::path folder;
};

TEST_F(SettingsSave, ALinkPlantedBesideTheFileIsNotWrittenThrough) {
    fs::path settings = folder / "quibbo.conf";
    WriteAll(settings, "[keys]\nleft = A\n");
    WriteAll(folder / "victim.txt", "another file of the player's\n");
    fs::create_symlink(folder / "victim.txt", folder / "quibbo.conf.new");
    ChangeAndSave(settings);
    EXPECT_EQ(ReadAll(folder / "victim.txt"), "another file of the player's\n");
    EXPECT_NE(ReadAll(settings).find("left = J\n"), std::string::npos) << ReadAll(settings);
    EXPECT_EQ(LeftOvers(), 0);
}

TEST_F(SettingsSave, ASettingsFileThatIsALinkStaysOneAndItsTargetChanges) {
    fs::create_directories(folder / "dotfiles");
    WriteAll(folder / "dotfiles" / "quibbo.conf", "# mine\n[keys]\nleft = A\n");
    fs::create_symlink(fs::path("dotfiles") / "quibbo.conf", folder / "quibbo.conf");
    ChangeAndSave(folder / "quibbo.conf");
    EXPECT_TRUE(fs::is_symlink(folder / "quibbo.conf"));
    EXPECT_EQ(ReadAll(folder / "dotfiles" / "quibbo.conf").rfind("# mine\n[keys]\nleft = J\n", 0),
              0u);
    EXPECT_EQ(LeftOvers(), 0);
}

} // namespace
