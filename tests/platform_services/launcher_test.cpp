/*
 * Checks ofLaunchBrowser and ofOpenDocument, which hand an address or a file to xdg-open. The
 * fixture puts a recording xdg-open script first on PATH and points LAUNCH_RECORD at a file in a
 * temporary folder. Tests wait for the script's record to check the arguments that arrived. They
 * also confirm that refused addresses and documents start no handler and log one warning line,
 * that the handler inherits no stray descriptor, and that a missing xdg-open is reported as an
 * error.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "temporary_folder.h"
#include "ofLauncher.h"

namespace {

// A stand-in xdg-open first on PATH that records how many arguments it got and each one on a line,
// written aside and renamed so that the test never reads half a record. Beside the record it notes
// whether it inherited file descriptor 100.
class Launcher : public testing::Test {
 protected:
  void SetUp() override {
    const std::string script = bin_.file("xdg-open");
    writeText(script,
              "#!/bin/sh\n"
              "if [ -e /proc/$$/fd/100 ]; then echo yes; else echo no; fi > \"$LAUNCH_RECORD.fd\"\n"
              "printf '%s\\n' \"$#\" \"$@\" > \"$LAUNCH_RECORD.part\"\n"
              "mv \"$LAUNCH_RECORD.part\" \"$LAUNCH_RECORD\"\n");
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    path_.emplace("PATH", (bin_.path() + ":" + std::getenv("PATH")).c_str());
    record_.emplace("LAUNCH_RECORD", recordPath().c_str());
  }

  std::string recordPath() const { return files_.file("record"); }

  // The stand-in's record, or "" when it has not run within a few seconds.
  std::string awaitRecord() const {
    // 6000 waits of 10 ms bound the wait at about a minute; the record appears only once mv has
    // renamed the complete file.
    for (int i = 0; i < 6000 && !std::filesystem::exists(recordPath()); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::string text = readText(recordPath());
    // Removed so the next launch's record is not mistaken for this one.
    std::filesystem::remove(recordPath());
    return text;
  }

  // Refusals must not start the handler at all; give a wrongly started one time to show itself.
  bool recordAppearsSoon() const {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return std::filesystem::exists(recordPath());
  }

  TemporaryFolder bin_, files_;
  // Declared after the folders, so these are destroyed before the folders they point into.
  std::optional<ScopedEnvironment> path_, record_;
};

TEST_F(Launcher, WebAddressesArePassedAsOneUnchangedArgument) {
  // These include an uppercase scheme, which must be accepted, and shell syntax, which must arrive
  // unchanged as one argument.
  for (const std::string url : {
           "https://www.example.invalid/cgversion.xml",
           "http://127.0.0.1:8000/page?a=1&b=2",
           "HTTPS://EXAMPLE.INVALID/",
           "https://x.invalid/?q=$(id);`id`|cat&x=1",
       }) {
    testing::internal::CaptureStdout();
    EXPECT_TRUE(ofLaunchBrowser(url, false)) << url;
    // The record holds the argument count, then each argument on its own line.
    EXPECT_EQ(awaitRecord(), "1\n" + url + "\n");
    // A successful launch logs nothing.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }
}

TEST_F(Launcher, TheHandlerInheritsNoOpenFiles) {
  const int fd = open("/dev/null", O_RDONLY);  // without close-on-exec, as some libraries leave theirs
  ASSERT_EQ(dup2(fd, 100), 100);
  close(fd);
  EXPECT_TRUE(ofLaunchBrowser("https://example.invalid/"));
  // The script writes the .fd note before its record, so once the record exists the note is
  // complete.
  awaitRecord();
  close(100);
  EXPECT_EQ(readText(recordPath() + ".fd"), "no\n");
}

TEST_F(Launcher, OtherAddressesAreRefusedWithALogLine) {
  // Refused here: empty, schemes other than http and https, a bare path, a leading dash, a blank
  // or a newline inside, and a host with no scheme.
  for (const std::string url : {"", "ftp://example.invalid/", "file:///etc/passwd", "javascript:alert(1)",
                                "/tmp/page.html", "-https://example.invalid", "https://a b.invalid/",
                                "https://example.invalid/\nsecond line", "www.example.invalid"}) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ofLaunchBrowser(url)) << url;
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.rfind("[warning] ofLaunchBrowser: refused to open", 0), 0u) << log;
    // The address holding a newline must not split the warning across two lines.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << "one line whatever the address holds";
    EXPECT_FALSE(recordAppearsSoon()) << url;
  }
}

TEST_F(Launcher, DocumentsMustBeRegularFiles) {
  const std::string guide = files_.file("-Quick Start Guide.pdf");
  writeText(guide, "%PDF-1.4\n");
  std::filesystem::create_symlink(guide, files_.file("link.pdf"));
  EXPECT_TRUE(ofOpenDocument(guide));
  EXPECT_EQ(awaitRecord(), "1\n" + guide + "\n");
  // A link to a regular file is accepted and passed under the link's own path, not its target's.
  EXPECT_TRUE(ofOpenDocument(files_.file("link.pdf")));
  EXPECT_EQ(awaitRecord(), "1\n" + files_.file("link.pdf") + "\n");

  // A missing file, a folder, a device and an empty name are each refused.
  for (const std::string& refused : {files_.file("missing.pdf"), files_.path(), std::string("/dev/null"),
                                    std::string("")}) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ofOpenDocument(refused)) << refused;
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ofOpenDocument: refused to open"), std::string::npos);
    EXPECT_FALSE(recordAppearsSoon()) << refused;
  }
}

TEST_F(Launcher, ARelativeDocumentIsPassedAbsolute) {
  const auto workingDirectory = std::filesystem::current_path();
  std::filesystem::current_path(files_.path());
  // Created relative to files_, which is now the working directory; the handler must get the
  // absolute path, so the dash is never first.
  writeText("-guide.pdf", "%PDF-1.4\n");
  EXPECT_TRUE(ofOpenDocument("-guide.pdf"));
  // The working directory is process-wide, so it is put back before waiting for the record.
  std::filesystem::current_path(workingDirectory);
  EXPECT_EQ(awaitRecord(), "1\n" + files_.file("-guide.pdf") + "\n");
}

TEST(LauncherWithoutHandler, AMissingXdgOpenIsAnError) {
  TemporaryFolder empty;
  ScopedEnvironment path("PATH", empty.path().c_str());
  testing::internal::CaptureStderr();
  // With no xdg-open on PATH, the failure to start it is logged as an error, not as the warning
  // that refusals give.
  EXPECT_FALSE(ofLaunchBrowser("https://example.invalid/"));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("[error  ] ofLaunchBrowser: cannot start xdg-open"),
            std::string::npos);
}

}  // namespace
