// Every save of the program on a data folder that cannot take it: a full disk (no byte left, no file
// left) and a read-only folder (a read-only mount, and mode bits that even root must honour here). The
// data folder is a tiny file system of the test's own, in a mount namespace of its own (mount-isolated):
// each failing save leaves the old file byte for byte, leaves nothing beside it, and tells the user why.
// The application joins Link, so this runs inside tests/support/netns-run too.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "temporary_folder.h"
#include "data_folder.h"
#include "ofApp.h"
#include "stand_in_dialog.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

const std::string kOldSettings =
    "<SETTINGS><LEFTIN>3</LEFTIN><XFADERCC>40</XFADERCC></SETTINGS>\n<RUNSETUPWIZARD>1</RUNSETUPWIZARD>\n";
const std::string kOldSession = "an earlier session's bytes";
const std::string kUnreadableSettings = "<SETTINGS><LEFTIN>3</LEFT";

// Writes until the file system refuses even one more byte.
void fillToTheLastByte(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  const std::vector<char> block(65536, 'x');
  for (size_t size = block.size(); size > 0; size /= 2) {
    while (write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
    }
  }
  close(fd);
  ASSERT_EQ(errno, ENOSPC);
}

// Makes empty files until the file system can hold no more.
void takeEveryFile(const std::string& folder) {
  for (int n = 0;; ++n) {
    const int fd = open((folder + "/empty-" + std::to_string(n)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
      ASSERT_EQ(errno, ENOSPC);
      return;
    }
    close(fd);
  }
}

// Root, and a user namespace's root, pass over mode bits: for the life of the object this thread, which
// makes the saves, does not. Other threads keep what they have.
class WithoutPassingOverModeBits {
 public:
  WithoutPassingOverModeBits() {
    EXPECT_EQ(syscall(SYS_capget, &header_, saved_), 0);
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
      lowered[0].effective &= ~(1u << capability);
    }
    EXPECT_EQ(syscall(SYS_capset, &header_, lowered), 0);
  }
  ~WithoutPassingOverModeBits() { syscall(SYS_capset, &header_, saved_); }

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2] = {};
};

struct Fault {
  const char* what;
  const char* reason;  // as the user is told it
  // Brings the fault about on the data folder, a file system of its own holding the old files; the
  // object it returns, if any, lifts it when it goes.
  std::function<std::shared_ptr<void>(const std::string& dataFolder)> bringAbout;
};

const Fault kFaults[] = {
    {"no byte left", "No space left on device",
     [](const std::string& folder) {
       fillToTheLastByte(folder + "/filler");
       return std::shared_ptr<void>();
     }},
    {"no file left", "No space left on device",
     [](const std::string& folder) {
       takeEveryFile(folder);
       return std::shared_ptr<void>();
     }},
    {"read-only mount", "Read-only file system",
     [](const std::string& folder) {
       EXPECT_EQ(mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr), 0);
       EXPECT_EQ(mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
       return std::shared_ptr<void>(nullptr, [folder](void*) { umount2(folder.c_str(), 0); });
     }},
    {"read-only folders", "Permission denied",
     [](const std::string& folder) {
       for (const std::string& path : {folder, folder + "/sessions"}) chmod(path.c_str(), 0555);
       auto lowered = std::make_shared<WithoutPassingOverModeBits>();
       return std::shared_ptr<void>(nullptr, [folder, lowered](void*) {
         for (const std::string& path : {folder, folder + "/sessions"}) chmod(path.c_str(), 0755);
       });
     }},
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.what; }

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class DiskFaults : public testing::TestWithParam<Fault> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::create_directories(dataFolder));
    // Small, and with few files, so that filling it is quick.
    ASSERT_EQ(mount("cutgraph-test", dataFolder.c_str(), "tmpfs", 0, "size=512k,nr_inodes=32,mode=0755"), 0)
        << "no mount namespace of our own: run under tests/support/mount-isolated";
    mounted = true;
    fs::create_directory(dataFolder + "/sessions");
    writeText(settingsPath, kOldSettings);
    writeText(sessionPath, kOldSession);
    publicFolder.emplace("PUBLIC", (folder.path() + "/public").c_str());
    useDataFolder();
    app = std::make_unique<ofApp>();
    app->appState = ofApp::kMainScreen;
    app->fillHistoryWithZeros();
  }
  void TearDown() override {
    app.reset();
    lifted.reset();
    if (mounted) umount2(dataFolder.c_str(), MNT_DETACH);
  }

  void bringAboutTheFault() {
    lifted = GetParam().bringAbout(dataFolder);
    before = namesIn(dataFolder);
  }
  // The old files as they were, and nothing new beside them.
  void expectNothingChanged(const std::string& oldSettings) {
    EXPECT_EQ(readText(settingsPath), oldSettings);
    EXPECT_EQ(readText(sessionPath), kOldSession);
    EXPECT_EQ(namesIn(dataFolder), before);
    EXPECT_EQ(namesIn(dataFolder + "/sessions"), std::vector<std::string>{"take.cgs"});
  }
  // The one notice since the last look, which says what failed and why.
  void expectToldOnce(const std::string& what) {
    ASSERT_EQ(app->userNotices.size(), 1u);
    EXPECT_THAT(app->userNotices.front(), HasSubstr(what));
    EXPECT_THAT(app->userNotices.front(), HasSubstr(GetParam().reason));
    app->userNotices.clear();
  }

  TemporaryFolder folder;
  const std::string dataFolder = folder.path() + "/public/Documents/Dorvane";
  const std::string settingsPath = dataFolder + "/settings.xml";
  const std::string sessionPath = dataFolder + "/sessions/take.cgs";
  bool mounted = false;
  std::optional<ScopedEnvironment> publicFolder;
  StandInDialog dialog;
  std::unique_ptr<ofApp> app;
  std::shared_ptr<void> lifted;
  std::vector<std::string> before;
};

TEST_P(DiskFaults, EverySaveLeavesTheOldFileAndTellsTheUserWhy) {
  app->loadSettings();
  ASSERT_EQ(app->xfaderCC, 40);
  bringAboutTheFault();

  // Preferences' and the wizard's "Save Settings".
  testing::internal::CaptureStdout();
  app->saveXmlPressed();
  EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::Not(HasSubstr("Settings saved")));
  EXPECT_FALSE(app->saveOk);
  expectToldOnce("Settings NOT saved");
  expectNothingChanged(kOldSettings);

  // The wizard's "Continue Without Saving".
  app->saveWizardFlagOnly();
  expectToldOnce("settings file was NOT saved");
  expectNothingChanged(kOldSettings);

  // 's': a session saved over an earlier one.
  dialog.answer(dataFolder + "/sessions/take");
  dialog.answerQuestions(true);
  app->keyPressed('s');
  expectToldOnce("Session NOT saved");
  expectNothingChanged(kOldSettings);
}

// A settings file that cannot be read is kept under another name before anything writes over it. Where
// the folder takes no change it stays where it is, byte for byte, and no save writes over it until it
// could be kept.
TEST_P(DiskFaults, AnUnreadableSettingsFileIsNeverWrittenOver) {
  writeText(settingsPath, kUnreadableSettings);
  bringAboutTheFault();
  app->loadSettings();
  const std::string kept = settingsPath + ".unreadable-1";
  ASSERT_EQ(app->userNotices.size(), 1u);
  EXPECT_THAT(app->userNotices.front(), HasSubstr("could not be read"));
  app->userNotices.clear();
  if (fs::exists(kept)) {
    // A rename takes no room: a full disk still keeps it.
    EXPECT_EQ(readText(kept), kUnreadableSettings);
    return;
  }
  app->saveWizardFlagOnly();
  EXPECT_EQ(readText(settingsPath), kUnreadableSettings);
  ASSERT_EQ(app->userNotices.size(), 1u);
  EXPECT_THAT(app->userNotices.front(), HasSubstr("could not be kept aside"));
  app->userNotices.clear();

  // Once the folder takes changes again, the file is kept first.
  lifted.reset();
  app->saveWizardFlagOnly();
  EXPECT_EQ(readText(kept), kUnreadableSettings);
  EXPECT_THAT(readText(settingsPath), HasSubstr("<RUNSETUPWIZARD>0</RUNSETUPWIZARD>"));
  ASSERT_EQ(app->userNotices.size(), 1u);
  EXPECT_THAT(app->userNotices.front(), HasSubstr(kept));
}

INSTANTIATE_TEST_SUITE_P(OnEveryFault, DiskFaults, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& fault) {
                           std::string name = fault.param.what;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
