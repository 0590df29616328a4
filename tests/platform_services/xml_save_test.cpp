/*
 * Saves ofxXmlSettings documents into a temporary folder and reads them back from disk, checking
 * values, element order, file modes and where relative names resolve. The failure tests make the
 * write fail in two ways: through the folder's shape, or through a file-size limit in a forked
 * child. In each failure case save must return false, the earlier file or folder must be left as
 * it was, and no temporary file may remain.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "temporary_folder.h"
#include "ofDataPath.h"
#include "ofxXmlSettings.h"

namespace {

// The shape of a saved settings file: three groups and a top-level flag, no common root.
void fillSettings(ofxXmlSettings& xml) {
  // The doubled blank in the device name checks that inner whitespace survives a save and a load.
  xml.setValue("SETTINGS:AUDIODEVICE", "Traktor  Kontrol Z2");
  xml.setValue("SETTINGS:SAMPLERATE", 44100u);
  xml.setValue("SETTINGS:XFCURVE", 0.333f);
  xml.setValue("GRAPHICS:XOPEN", true);
  xml.setValue("GRAPHICS:XCLOSE", false);
  xml.setValue("ADVANCED:RPM33VELOCITY", 5.3);
  // RUNSETUPWIZARD is added last, so it must come last in the saved text.
  xml.addValue("RUNSETUPWIZARD", 0);
}

TEST(XmlSave, RoundTripKeepsValuesAndOrder) {
  TemporaryFolder folder;
  const std::string path = folder.file("settings.xml");
  ofxXmlSettings written;
  fillSettings(written);
  ASSERT_TRUE(written.save(path));

  const std::string text = readText(path);
  std::vector<size_t> positions;
  // 0.333f is expected as 0.333000004: widened to double it is 0.33300000429..., and nine decimals
  // keep 0.333000004.
  for (const char* tag : {"<SETTINGS>", "<AUDIODEVICE>", "<SAMPLERATE>44100<", "<XFCURVE>0.333000004<",
                          "<GRAPHICS>", "<XOPEN>1<", "<XCLOSE>0<", "<ADVANCED>", "<RUNSETUPWIZARD>0<"}) {
    positions.push_back(text.find(tag));
    EXPECT_NE(positions.back(), std::string::npos) << tag << " in\n" << text;
  }
  // Found positions must ascend in list order, so the elements keep the order in which they were
  // set.
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << text;

  ofxXmlSettings read;
  ASSERT_TRUE(read.loadFile(path));
  EXPECT_EQ(read.getValue("SETTINGS:AUDIODEVICE", "n/a"), "Traktor  Kontrol Z2");
  EXPECT_EQ(read.getValue("SETTINGS:SAMPLERATE", 0), 44100);
  EXPECT_FLOAT_EQ(static_cast<float>(read.getValue("SETTINGS:XFCURVE", 0.0)), 0.333f);
  EXPECT_EQ(read.getValue("GRAPHICS:XOPEN", 0), 1);
  EXPECT_EQ(read.getValue("GRAPHICS:XCLOSE", 1), 0);
  EXPECT_DOUBLE_EQ(read.getValue("ADVANCED:RPM33VELOCITY", 0.0), 5.3);
  EXPECT_EQ(read.getValue("RUNSETUPWIZARD", 1), 0);
  // Only the target may remain in the folder after a successful save.
  EXPECT_EQ(folder.names(), std::vector<std::string>{"settings.xml"}) << "no temporary file is left";
}

TEST(XmlSave, ReplacingKeepsTheFilePermissions) {
  TemporaryFolder folder;
  const std::string path = folder.file("settings.xml");
  writeText(path, "<RUNSETUPWIZARD>1</RUNSETUPWIZARD>");
  // 0640 differs from what a newly created file usually gets, so a save that made a fresh file
  // would likely be noticed.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ofxXmlSettings xml;
  ASSERT_TRUE(xml.load(path));
  xml.setValue("RUNSETUPWIZARD", 0);
  ASSERT_TRUE(xml.save(path));
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // The 07777 mask keeps the permission, set-id and sticky bits of st_mode and drops the file-type
  // bits.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(xml.getValue("RUNSETUPWIZARD", 1), 0);
  ofxXmlSettings reread;
  ASSERT_TRUE(reread.load(path));
  EXPECT_EQ(reread.getValue("RUNSETUPWIZARD", 1), 0);
  // Only one RUNSETUPWIZARD may remain, because setValue replaced the element rather than adding
  // one.
  EXPECT_FALSE(reread.tagExists("RUNSETUPWIZARD", 1));
}

TEST(XmlSave, RelativeNamesResolveInTheDataFolder) {
  TemporaryFolder folder;
  ofSetDataPathRoot(folder.path());
  ofxXmlSettings xml;
  xml.setValue("RUNSETUPWIZARD", 0);
  EXPECT_TRUE(xml.saveFile("settings.xml"));
  ofxXmlSettings read;
  EXPECT_TRUE(read.loadFile("settings.xml"));
  // The data path root is put back here because it otherwise stays pointed at the test's temporary
  // folder.
  ofSetDataPathRoot("data");
  EXPECT_EQ(read.getValue("RUNSETUPWIZARD", 1), 0);
  // The relative name must have landed inside the folder set as the root.
  EXPECT_TRUE(std::filesystem::is_regular_file(folder.file("settings.xml")));
}

TEST(XmlSave, FilesThatCannotBeReadLeaveTheDocumentEmpty) {
  TemporaryFolder folder;
  writeText(folder.file("empty.xml"), "");
  writeText(folder.file("text.xml"), "settings\n");
  writeText(folder.file("cut.xml"), "<SETTINGS><LEFTIN>3</LEFTIN>");
  // A folder with a file's name joins the missing, empty, plain-text and unclosed files as inputs
  // that load must refuse.
  std::filesystem::create_directory(folder.file("folder.xml"));
  for (const char* name : {"missing.xml", "empty.xml", "text.xml", "cut.xml", "folder.xml"}) {
    ofxXmlSettings xml;
    // The document first holds LEFTIN 7. After the failed load the default 1 is expected, not 7,
    // showing that the document was emptied.
    ASSERT_TRUE(xml.loadFromBuffer("<SETTINGS><LEFTIN>7</LEFTIN></SETTINGS>"));
    EXPECT_FALSE(xml.load(folder.file(name))) << name;
    EXPECT_EQ(xml.getValue("SETTINGS:LEFTIN", 1), 1) << name;
  }
}

// Saving must fail as a failure and leave what was there. Tests may run as root, where permissions
// stop no write, so the failures come from the file system's shape and from a file-size limit.
TEST(XmlSave, FailedSavesReportFailureAndLeaveTheOldFile) {
  TemporaryFolder folder;
  ofxXmlSettings xml;
  fillSettings(xml);

  writeText(folder.file("plain-file"), "not a folder");
  // A regular file as the parent makes the path unusable, and the file itself must be left as it
  // was.
  EXPECT_FALSE(xml.save(folder.file("plain-file/settings.xml"))) << "parent is a regular file";
  EXPECT_EQ(readText(folder.file("plain-file")), "not a folder");

  // A folder with content stands at the target name, so replacing it must fail and leave that
  // content in place.
  std::filesystem::create_directories(folder.file("settings.xml/keep"));
  EXPECT_FALSE(xml.save(folder.file("settings.xml"))) << "target is a folder";
  EXPECT_TRUE(std::filesystem::is_directory(folder.file("settings.xml/keep")));

  EXPECT_FALSE(xml.save(folder.file("missing/settings.xml"))) << "the folder does not exist";
  // Exactly the two entries made for these cases remain, so no failed save left a temporary file.
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"plain-file", "settings.xml"}));
}

TEST(XmlSave, AWriteCutShortLeavesTheOldFileWhole) {
  TemporaryFolder folder;
  const std::string path = folder.file("settings.xml");
  const std::string old = "<RUNSETUPWIZARD>1</RUNSETUPWIZARD>\n";
  writeText(path, old);

  // In a child process, limit the size of written files below the document's, as a full disk would.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // Only the child sets the limit, so the parent's writes and later tests are not affected.
  if (child == 0) {
    // Ignoring SIGXFSZ makes an over-limit write fail with an error instead of ending the process,
    // so save can see the failure.
    signal(SIGXFSZ, SIG_IGN);
    // 64 bytes is below the size of the filled document, so the write must stop partway.
    const rlimit limit{64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    ofxXmlSettings xml;
    fillSettings(xml);
    // The exit code inverts the result: 0 means save returned false, the expected outcome. _exit
    // skips the test framework's teardown, which the child inherited from the parent.
    _exit(xml.save(path) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reported success";
  EXPECT_EQ(readText(path), old);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"settings.xml"}) << "no temporary file is left";
}

}  // namespace
