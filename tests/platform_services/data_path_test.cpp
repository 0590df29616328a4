/*
 * Checks where the data folder lies and how names resolve against the data-path root.
 * cutgraphDataFolder is tried under set, empty and unset PUBLIC and HOME, and falls back to the
 * password database's home when both are missing. ofToDataPath and ofFilePath::getAbsolutePath are
 * tried with an absolute root and with a relative one. The root is process-wide, so the fixture
 * sets it back to "data" after each of its tests.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>

#include "temporary_folder.h"
#include "ofDataPath.h"

namespace {

TEST(DataFolder, ComesFromPublicWithHomeStandingIn) {
  struct Case {
    const char* publicValue;  // null: unset
    const char* homeValue;
    std::string expected;
  };
  // An empty PUBLIC counts as unset, a trailing slash on it is not doubled, and with PUBLIC set
  // HOME is not needed at all.
  const Case cases[] = {
      {"/srv/public", "/home/dj", "/srv/public/Documents/Dorvane"},
      {"/srv/public/", "/home/dj", "/srv/public/Documents/Dorvane"},
      {nullptr, "/home/dj", "/home/dj/Documents/Dorvane"},
      {"", "/home/dj", "/home/dj/Documents/Dorvane"},
      {"/srv/with space", nullptr, "/srv/with space/Documents/Dorvane"},
  };
  for (const auto& c : cases) {
    ScopedEnvironment publicVariable("PUBLIC", c.publicValue);
    ScopedEnvironment home("HOME", c.homeValue);
    EXPECT_EQ(cutgraphDataFolder(), c.expected) << (c.publicValue ? c.publicValue : "(unset)");
  }
}

TEST(DataFolder, NeverTheFileSystemRootWhenNeitherVariableIsSet) {
  ScopedEnvironment publicVariable("PUBLIC", nullptr);
  // An empty HOME counts as missing, like an unset one, so the folder must come from the password
  // entry rather than collapse to /Documents/Dorvane.
  ScopedEnvironment home("HOME", "");
  const std::string folder = cutgraphDataFolder();
  EXPECT_NE(folder, "/Documents/Dorvane");
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  // The expected home is compared in normal form, so the entry's spelling of the path does not
  // matter.
  EXPECT_EQ(folder, std::filesystem::path(entry->pw_dir).lexically_normal().generic_string() + "/Documents/Dorvane");
}

class DataPath : public testing::Test {
 protected:
  // Without this, a later test would inherit the absolute root one of these tests set.
  void TearDown() override { ofSetDataPathRoot("data"); }
};

TEST_F(DataPath, RelativeNamesResolveUnderTheRoot) {
  ofEnableDataPath();
  ofSetDataPathRoot("/home/dj/Documents/Dorvane");
  struct Case {
    std::string path;
    bool absolute;
    std::string expected;
  };
  // An empty name gives the root itself, a trailing slash is dropped, and an absolute name passes
  // through unchanged whether or not an absolute result is asked for.
  const Case cases[] = {
      {"", true, "/home/dj/Documents/Dorvane"},
      {"", false, "/home/dj/Documents/Dorvane"},
      {"settings.xml", false, "/home/dj/Documents/Dorvane/settings.xml"},
      {"fonts/fa-solid-900QD.ttf", true, "/home/dj/Documents/Dorvane/fonts/fa-solid-900QD.ttf"},
      {"sessions/", false, "/home/dj/Documents/Dorvane/sessions"},
      {"/usr/share/fonts/x.ttf", true, "/usr/share/fonts/x.ttf"},
  };
  for (const auto& c : cases) EXPECT_EQ(ofToDataPath(c.path, c.absolute), c.expected) << c.path;
  EXPECT_EQ(ofFilePath::getAbsolutePath("fonts/fa-solid-900QD.ttf"),
            "/home/dj/Documents/Dorvane/fonts/fa-solid-900QD.ttf");
}

TEST_F(DataPath, RelativeRootIsMadeAbsoluteOnlyWhenAsked) {
  const std::string workingDirectory = std::filesystem::current_path().generic_string();
  ofSetDataPathRoot("data");
  EXPECT_EQ(ofToDataPath("images/splash.png"), "data/images/splash.png");
  // With a relative root, the result stays relative unless asked; asked, the working directory is
  // put in front.
  EXPECT_EQ(ofToDataPath("images/splash.png", true), workingDirectory + "/data/images/splash.png");
  // With false, getAbsolutePath resolves against the working directory, not against the data root.
  EXPECT_EQ(ofFilePath::getAbsolutePath("x.txt", false), workingDirectory + "/x.txt");
}

}  // namespace
