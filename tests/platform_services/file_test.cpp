/*
 * Checks ofFile. It writes and reads back a binary record through a name resolved against the
 * data-path root, fails to open a missing file, and empties an existing file opened write-only.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "temporary_folder.h"
#include "ofDataPath.h"
#include "ofFile.h"

namespace {

// A binary record written and read back through a data-folder name, the way session files are.
TEST(File, BinaryRoundTripInTheDataFolder) {
  TemporaryFolder folder;
  ofSetDataPathRoot(folder.path());
  const float values[] = {1.5f, -0.25f};
  {
    ofFile out;
    // Passing true resolves the name against the data-path root, so session.cgs lands in the
    // temporary folder.
    ASSERT_TRUE(out.open("session.cgs", ofFile::WriteOnly, true));
    out << "position " << 2 << "\n";
    out.write(reinterpret_cast<const char*>(values), sizeof values);
  }
  ofFile in;
  ASSERT_TRUE(in.open("session.cgs", ofFile::ReadOnly, true));
  EXPECT_EQ(in.path(), folder.file("session.cgs"));
  // "position 2\n" is 11 bytes, so the floats start at offset 11.
  in.seekg(11);
  float read[2] = {};
  in.read(reinterpret_cast<char*>(read), sizeof read);
  EXPECT_TRUE(in.good());
  EXPECT_EQ(std::memcmp(read, values, sizeof values), 0);

  // A failed open leaves the object closed, even though it held an open file just before.
  EXPECT_FALSE(in.open("missing.cgs", ofFile::ReadOnly, true));
  EXPECT_FALSE(in.isOpen());
  ofSetDataPathRoot("data");
}

TEST(File, WriteOnlyEmptiesAnExistingFile) {
  TemporaryFolder folder;
  writeText(folder.file("old.cgs"), "a longer text than what follows");
  {
    ofFile out;
    ASSERT_TRUE(out.open(folder.file("old.cgs"), ofFile::WriteOnly, true));
    out << "new";
  }
  EXPECT_EQ(readText(folder.file("old.cgs")), "new");
}

}  // namespace
