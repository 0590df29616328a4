// Replacing a file through a symbolic link, and under a name as long as a name can be.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "atomicFileWrite.h"
#include "temporary_folder.h"

namespace {

namespace fs = std::filesystem;

// The link stays the link it was, and the file at its end holds what was written; no temporary file is
// left beside either.
TEST(AtomicFileWrite, WritesThroughSymbolicLinks) {
  const struct {
    const char* name;
    std::string linkText;  // what the link says; "FOLDER" stands for the target folder's path
    bool targetExists;
  } cases[] = {
      {"absolute link", "FOLDER/take1.cgs", true},
      {"relative link", "../kept/take1.cgs", true},
      {"dangling link", "FOLDER/take1.cgs", false},
  };
  for (const auto& c : cases) {
    TemporaryFolder folder;
    fs::create_directory(folder.file("kept"));
    fs::create_directory(folder.file("sessions"));
    const std::string target = folder.file("kept/take1.cgs");
    if (c.targetExists) writeText(target, "old");
    std::string linkText = c.linkText;
    if (linkText.rfind("FOLDER", 0) == 0) linkText = folder.file("kept") + linkText.substr(6);
    const std::string link = folder.file("sessions/take1.cgs");
    fs::create_symlink(linkText, link);

    std::string problem;
    ASSERT_TRUE(writeFileAtomically(link, "new", &problem)) << c.name << ": " << problem;
    EXPECT_TRUE(fs::is_symlink(link)) << c.name;
    EXPECT_EQ(fs::read_symlink(link).string(), linkText) << c.name;
    EXPECT_EQ(readText(target), "new") << c.name;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.file("kept")), {}), 1) << c.name;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.file("sessions")), {}), 1) << c.name;
  }
}

TEST(AtomicFileWrite, ALinkToALinkIsFollowedToTheEndAndALoopIsRefused) {
  TemporaryFolder folder;
  writeText(folder.file("real.xml"), "old");
  fs::create_symlink("real.xml", folder.file("middle.xml"));
  fs::create_symlink(folder.file("middle.xml"), folder.file("settings.xml"));
  ASSERT_TRUE(writeFileAtomically(folder.file("settings.xml"), "new"));
  EXPECT_EQ(readText(folder.file("real.xml")), "new");
  EXPECT_TRUE(fs::is_symlink(folder.file("middle.xml")));
  EXPECT_TRUE(fs::is_symlink(folder.file("settings.xml")));

  // Each relative link from its own folder: the last one names a file beside it, not beside the first.
  fs::create_directory(folder.file("links"));
  writeText(folder.file("links/real.xml"), "old");
  fs::create_symlink("real.xml", folder.file("links/middle.xml"));
  fs::create_symlink("links/middle.xml", folder.file("across.xml"));
  ASSERT_TRUE(writeFileAtomically(folder.file("across.xml"), "across"));
  EXPECT_EQ(readText(folder.file("links/real.xml")), "across");
  EXPECT_EQ(readText(folder.file("real.xml")), "new") << "the first chain's file, untouched";

  fs::create_symlink("loop-b", folder.file("loop-a"));
  fs::create_symlink("loop-a", folder.file("loop-b"));
  std::string problem;
  EXPECT_FALSE(writeFileAtomically(folder.file("loop-a"), "new", &problem));
  EXPECT_NE(problem.find("Too many levels of symbolic links"), std::string::npos) << problem;
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"across.xml", "links", "loop-a", "loop-b", "middle.xml",
                                                      "real.xml", "settings.xml"}));
}

// However long the name the user gave, the temporary file's name fits.
TEST(AtomicFileWrite, NamesOfEveryLegalLengthAreWritten) {
  for (const size_t length : {size_t{249}, size_t{255}}) {
    TemporaryFolder folder;
    ASSERT_GE(pathconf(folder.path().c_str(), _PC_NAME_MAX), 255);
    const std::string name = std::string(length - 4, 'a') + ".cgs";
    std::string problem;
    ASSERT_TRUE(writeFileAtomically(folder.file(name), "session", &problem)) << length << ": " << problem;
    EXPECT_EQ(readText(folder.file(name)), "session");
    ASSERT_TRUE(writeFileAtomically(folder.file(name), "replaced", &problem)) << length << ": " << problem;
    EXPECT_EQ(readText(folder.file(name)), "replaced");
    EXPECT_EQ(folder.names(), std::vector<std::string>{name});
  }
}

}  // namespace
