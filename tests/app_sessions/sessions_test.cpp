// Saving and opening sessions on the application object, through a stand-in file dialog: what reaches
// the disk, what reaches the history, and what the user is told.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "temporary_folder.h"
#include "data_folder.h"
#include "ofApp.h"
#include "session_file.h"
#include "stand_in_dialog.h"
#include "timecode_signal.h"

namespace {

constexpr size_t kHistory = 7872;

HistorySnapshot countingHistory(size_t entries, float start) {
  HistorySnapshot history;
  for (size_t i = 0; i < entries; ++i) {
    const float value = start + static_cast<float>(i);
    for (auto* values : {&history.position, &history.pitch, &history.beatSamplePos, &history.scratchSamplePos,
                         &history.velocity, &history.beatGrid}) {
      values->push_back(value);
    }
    history.xfader.push_back(i % 3 ? 127 : 0);
  }
  return history;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// An application paused on its main screen with the history as a running program holds it: 7872
// entries per queue, each queue counting up from its own start.
class Sessions : public testing::Test {
 protected:
  void SetUp() override {
    publicFolder_.emplace("PUBLIC", folder.path().c_str());
    useDataFolder();
    app = std::make_unique<ofApp>();
    app->appState = ofApp::kMainScreen;
    app->fillHistoryWithZeros();
    for (int frame = 0; frame < 10; ++frame) app->trimHistory();
    app->storeHistory(countingHistory(kHistory, 1000.0f));
    before = history();
  }

  HistorySnapshot history() {
    HistorySnapshot now;
    app->copyHistory(now);
    return now;
  }

  // Runs the key's command and returns what it wrote to standard output.
  std::string press(int key) {
    testing::internal::CaptureStdout();
    app->keyPressed(key);
    return testing::internal::GetCapturedStdout();
  }

  std::string saveAs(const std::string& name, const HistorySnapshot& contents) {
    const std::string path = folder.file(name);
    writeText(path, writeSessionBytes(contents));
    return path;
  }

  TemporaryFolder folder;
  std::optional<ScopedEnvironment> publicFolder_;
  StandInDialog dialog;
  std::unique_ptr<ofApp> app;
  HistorySnapshot before;
};

TEST_F(Sessions, TheSKeySavesAllSevenQueuesAsTheyStoodAtThePress) {
  const std::string sessions = folder.path() + "/Documents/Dorvane/sessions";
  ASSERT_FALSE(std::filesystem::exists(sessions));
  dialog.answer(folder.file("take 1"));
  const std::string output = press('s');
  EXPECT_TRUE(contains(output, "Session Saved!"));
  // The first save starts where Open looks, in a folder made for it.
  EXPECT_TRUE(std::filesystem::is_directory(sessions));
  EXPECT_EQ(dialog.lastArguments(),
            (std::vector<std::string>{"--file-selection", "--save", "--confirm-overwrite", "--title=Save session",
                                      "--filename=" + sessions + "/My_scratch_session",
                                      "--file-filter=Cutgraph sessions (*.cgs) | *.cgs", "--file-filter=All files | *"}));
  const std::string saved = readText(folder.file("take 1.cgs"));
  EXPECT_EQ(saved, writeSessionBytes(before));
  // Told briefly, and the bar names the file the history is now in.
  EXPECT_EQ(app->briefNotice, "Session saved as " + folder.file("take 1.cgs"));
  EXPECT_EQ(app->sessionName, "take 1.cgs");

  // Saving again under the same name replaces the file with the same bytes once the user agreed; a
  // typed extension is not given another one.
  dialog.answerQuestions(true);
  press('s');
  EXPECT_EQ(readText(folder.file("take 1.cgs")), saved);
  dialog.answer(folder.file("take 2.cgs"));
  press('s');
  EXPECT_EQ(readText(folder.file("take 2.cgs")), saved);
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"Documents", "take 1.cgs", "take 2.cgs"}));
  EXPECT_TRUE(app->userNotices.empty());
}

// The user types "take1" where take1.cgs exists and declines to replace it: the save dialog comes back
// for another name, and the file stays as it was. A cancel there ends the save without a word; another
// name is saved.
TEST_F(Sessions, DecliningToReplaceASessionAsksForAnotherName) {
  writeText(folder.file("take1.cgs"), "an earlier session");
  dialog.answerInTurn({folder.file("take1")});
  EXPECT_FALSE(contains(press('s'), "Session Saved!"));
  ASSERT_TRUE(dialog.lastQuestion());
  EXPECT_TRUE(contains(dialog.lastQuestion()->at(3), "\"take1.cgs\" already exists"));
  ASSERT_TRUE(dialog.lastArguments());
  EXPECT_EQ(dialog.lastArguments()->at(4), "--filename=" + folder.file("take1")) << "the dialog did not come back";
  EXPECT_TRUE(app->userNotices.empty());
  EXPECT_EQ(app->briefNotice, "");
  EXPECT_EQ(app->sessionName, "-");

  dialog.answerInTurn({folder.file("take1"), folder.file("take2")});
  EXPECT_TRUE(contains(press('s'), "Session Saved!"));
  EXPECT_TRUE(readText(folder.file("take2.cgs")) == writeSessionBytes(before)) << "take2.cgs is not the session";
  EXPECT_EQ(app->sessionName, "take2.cgs");
  EXPECT_EQ(readText(folder.file("take1.cgs")), "an earlier session");
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"Documents", "take1.cgs", "take2.cgs"}));
  EXPECT_TRUE(app->userNotices.empty());
}

// A session kept elsewhere and linked into the sessions folder stays linked, and the file it links to
// holds the new session; a name as long as a name may be is written too.
TEST_F(Sessions, LinkedAndLongNamedSessionsAreWrittenWhereTheUserKeepsThem) {
  std::filesystem::create_directory(folder.file("archive"));
  writeText(folder.file("archive/take1.cgs"), "an earlier session");
  std::filesystem::create_symlink("archive/take1.cgs", folder.file("take1.cgs"));
  dialog.answer(folder.file("take1.cgs"));
  press('s');
  EXPECT_TRUE(std::filesystem::is_symlink(folder.file("take1.cgs")));
  EXPECT_EQ(readText(folder.file("archive/take1.cgs")), writeSessionBytes(before));

  const std::string longName(245, 'x');
  dialog.answer(folder.file(longName));
  EXPECT_TRUE(contains(press('s'), "Session Saved!"));
  EXPECT_EQ(readText(folder.file(longName + ".cgs")), writeSessionBytes(before));
  EXPECT_TRUE(app->userNotices.empty());
}

// Each way the dialog can fail to ask, for 's' and for 'o', is told on screen.
TEST_F(Sessions, ADialogThatCannotAskIsToldOnScreen) {
  for (const int status : {255, -9}) {
    dialog.failWith(status);
    for (const int key : {'s', 'o'}) {
      app->userNotices.clear();
      press(key);
      ASSERT_EQ(app->userNotices.size(), 1u) << status << " " << char(key);
      EXPECT_TRUE(contains(app->userNotices.front(), key == 's' ? "Session NOT saved: zenity" : "No session opened: zenity"))
          << app->userNotices.front();
    }
  }
  TemporaryFolder empty;
  ScopedEnvironment path("PATH", empty.path().c_str());
  for (const int key : {'s', 'o'}) {
    app->userNotices.clear();
    press(key);
    ASSERT_EQ(app->userNotices.size(), 1u) << char(key);
    EXPECT_TRUE(contains(app->userNotices.front(), "neither zenity nor kdialog is installed"));
  }
  EXPECT_EQ(app->sessionName, "-");
  EXPECT_EQ(history().position, before.position);
}

// A user takes half a second in the save dialog while capture runs: the audio thread appends all the
// while, and the file holds the seven queues in step as they stood at the key press.
TEST_F(Sessions, CaptureRunsOnWhileTheSaveDialogIsOpen) {
  app->decoderSetupFrames = 256;
  app->timecodeReader.setup(44100, 256, "serato_2a");
  app->paused = false;
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    std::vector<float> silence(2 * 256, 0.0f);
    while (!stop) {
      app->audioIn(silence.data(), 256, 2);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  dialog.answer(folder.file("take"), 0.5);
  press('s');
  const size_t afterDialog = history().position.size();
  stop = true;
  audio.join();

  const SessionRead saved = readSessionBytes(readText(folder.file("take.cgs")));
  ASSERT_EQ(saved.counts.size(), 7u);
  for (size_t section = 1; section < 6; ++section) EXPECT_EQ(saved.counts[section], saved.counts[0]) << section;
  EXPECT_GE(saved.counts[0], kHistory);
  EXPECT_GT(afterDialog, saved.counts[0] + 100) << "the audio thread waited for the dialog";
}

TEST_F(Sessions, AFailedSaveKeepsTheOldFileAndTellsTheUser) {
  const std::string old = "an earlier session";
  writeText(folder.file("protected.cgs"), old);
  ASSERT_EQ(chmod(folder.file("protected.cgs").c_str(), 0444), 0);
  dialog.answerQuestions(true);
  for (const std::string& chosen : {folder.file("protected"), folder.file("no such folder/take")}) {
    app->userNotices.clear();
    dialog.answer(chosen);
    const std::string output = press('s');
    EXPECT_FALSE(contains(output, "Session Saved!")) << chosen;
    ASSERT_EQ(app->userNotices.size(), 1u) << chosen;
    EXPECT_TRUE(contains(app->userNotices.front(), chosen + ".cgs"));
  }
  EXPECT_EQ(readText(folder.file("protected.cgs")), old);
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"Documents", "protected.cgs"}));

  // A cancelled dialog writes nothing and says nothing.
  app->userNotices.clear();
  dialog.cancel();
  EXPECT_EQ(press('s'), "");
  EXPECT_TRUE(app->userNotices.empty());
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"Documents", "protected.cgs"}));
}

TEST_F(Sessions, OpeningStoresTheFileFromTheOldestEntryOnAndContinuesThePositions) {
  HistorySnapshot file = countingHistory(kHistory + 128, 0.5f);  // the last 128 are dropped
  file.position.resize(100);                                      // the rest keeps its entries
  file.pitch.clear();
  dialog.answer(saveAs("take 1.cgs", file));

  const std::string output = press('o');
  EXPECT_EQ(dialog.lastArguments(),
            (std::vector<std::string>{"--file-selection", "--title=Open session",
                                      "--filename=" + folder.path() + "/Documents/Dorvane/sessions/",
                                      "--file-filter=Cutgraph sessions (*.cgs) | *.cgs", "--file-filter=All files | *"}));
  EXPECT_EQ(app->sessionName, "take 1.cgs");
  EXPECT_TRUE(contains(output, "Position array size 100\nPitch array size 0\nXfader array size 8000\n"
                               "Beatposition array size 8000\nSampleposition array size 8000\n"
                               "Velocity array size 8000\nGrid array size 8000\n"));
  EXPECT_TRUE(contains(output, "Session (rev 2) read succesfully!"));

  const HistorySnapshot after = history();
  HistorySnapshot expected = before;
  std::copy(file.position.begin(), file.position.end(), expected.position.begin());
  using Section = std::pair<std::vector<float>*, const std::vector<float>*>;
  for (const Section& section : {Section{&expected.beatSamplePos, &file.beatSamplePos},
                                 Section{&expected.scratchSamplePos, &file.scratchSamplePos},
                                 Section{&expected.velocity, &file.velocity}, Section{&expected.beatGrid, &file.beatGrid}}) {
    std::copy(section.second->begin(), section.second->begin() + kHistory, section.first->begin());
  }
  std::copy(file.xfader.begin(), file.xfader.begin() + kHistory, expected.xfader.begin());
  EXPECT_EQ(after.position, expected.position);
  EXPECT_EQ(after.pitch, before.pitch);
  EXPECT_EQ(after.xfader, expected.xfader);
  EXPECT_EQ(after.velocity, expected.velocity);
  EXPECT_EQ(after.beatGrid, expected.beatGrid);
  // The decoder has not moved, so the next position captured is the newest entry.
  EXPECT_EQ(app->positionOffset.load(), before.position.back());

  // A file whose positions fill the history: capture continues from its value at index 7871.
  dialog.answer(saveAs("full.cgs", countingHistory(kHistory, 0.25f)));
  press('o');
  EXPECT_EQ(app->positionOffset.load(), 0.25f + 7871.0f);
}

// With the record moved before the open, the entry captured next continues from the file's newest
// position by as far as the record has moved since the open.
TEST_F(Sessions, CaptureAfterAnOpenContinuesFromTheNewestEntry) {
  constexpr int kBlock = 256;
  app->decoderSetupFrames = kBlock;
  app->timecodeReader.setup(44100, kBlock, "serato_2a");
  app->paused = false;
  TimecodeSignal record("serato_2a", 44100, 1000.0);
  std::vector<float> block(2 * kBlock);
  const auto play = [&](int blocks) {
    for (int i = 0; i < blocks; ++i) {
      record.fill(block.data(), kBlock);
      app->audioIn(block.data(), kBlock, 2);
    }
  };
  play(200);
  const float relativeAtOpen = app->timecodeReader.getRelative();
  ASSERT_GT(std::abs(relativeAtOpen), 100.0f) << "the record did not move";

  app->paused = true;
  while (history().position.size() > kHistory) app->trimHistory();  // as the frames meanwhile do
  dialog.answer(saveAs("moved.cgs", countingHistory(kHistory, 0.25f)));
  press('o');
  const float newestInFile = 0.25f + 7871.0f;
  EXPECT_EQ(app->positionOffset.load(), newestInFile - relativeAtOpen);

  app->paused = false;
  play(10);
  const float moved = app->timecodeReader.getRelative() - relativeAtOpen;
  ASSERT_NE(moved, 0.0f);
  EXPECT_NEAR(history().position.back(), newestInFile + moved, 0.01f);
}

// A file that is not read leaves the history, and the bar's name for it, as they were, and the user
// is told why.
TEST_F(Sessions, OtherFilesLeaveTheHistoryAndItsNameAsTheyAre) {
  dialog.answer(saveAs("take 1.cgs", countingHistory(kHistory, 0.5f)));
  press('o');
  const HistorySnapshot opened = history();
  ASSERT_EQ(app->sessionName, "take 1.cgs");

  writeText(folder.file("notes.cgs"), "Dorvane CG Sessio");
  std::filesystem::create_directory(folder.file("folder.cgs"));
  const struct {
    std::string name;
    std::string told;
  } files[] = {
      {"notes.cgs", "NOT A SESSION FILE: " + folder.file("notes.cgs") + " is not a Cutgraph session"},
      {"folder.cgs", "Session NOT opened: " + folder.file("folder.cgs") + ": not a regular file."},
      {"gone.cgs", "Session NOT opened: " + folder.file("gone.cgs") + ": the file is missing."},
  };
  for (const auto& file : files) {
    app->userNotices.clear();
    dialog.answer(folder.file(file.name));
    const std::string output = press('o');
    EXPECT_EQ(contains(output, "NOT A SESSION FILE!"), file.name == "notes.cgs") << file.name;
    ASSERT_EQ(app->userNotices.size(), 1u) << file.name;
    EXPECT_TRUE(contains(app->userNotices.front(), file.told)) << app->userNotices.front();
    EXPECT_EQ(app->sessionName, "take 1.cgs") << file.name;
  }
  EXPECT_EQ(history().position, opened.position);
  EXPECT_EQ(history().beatGrid, opened.beatGrid);

  // Cancelled: nothing at all.
  app->userNotices.clear();
  dialog.cancel();
  EXPECT_EQ(press('o'), "");
  EXPECT_TRUE(app->userNotices.empty());
}

// The bytes this process has read from files, and its peak memory, from /proc.
struct ProcessUse {
  uint64_t bytesRead = 0;
  uint64_t peakKiB = 0;
};
ProcessUse processUse() {
  ProcessUse use;
  std::istringstream io(readText("/proc/self/io"));
  for (std::string key; io >> key;) {
    if (key == "rchar:") io >> use.bytesRead;
  }
  std::istringstream status(readText("/proc/self/status"));
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) use.peakKiB = std::stoull(line.substr(6));
  }
  return use;
}

// A gigabyte chosen by mistake, a session's first bytes or not, is refused from its first bytes and
// its size: it is never read, and takes no memory.
TEST_F(Sessions, AHugeFileIsRefusedWithoutBeingRead) {
  constexpr off_t kGigabyte = off_t{1} << 30;
  const struct {
    const char* name;
    std::string start;
    std::string told;
  } files[] = {
      {"video.mp4", "\0\0\0\x20" "ftypisom", "is not a Cutgraph session"},
      {"huge.cgs", std::string(kSessionMagic), ": at 1.0 GB it is larger than any session file"},
  };
  for (const auto& file : files) {
    const std::string path = folder.file(file.name);
    writeText(path, file.start);
    ASSERT_EQ(truncate(path.c_str(), kGigabyte), 0);
    app->userNotices.clear();
    dialog.answer(path);
    const ProcessUse start = processUse();
    press('o');
    const ProcessUse end = processUse();
    EXPECT_LT(end.bytesRead - start.bytesRead, 1u << 20) << file.name;
    EXPECT_LT(end.peakKiB - start.peakKiB, 16u * 1024) << file.name;
    ASSERT_EQ(app->userNotices.size(), 1u) << file.name;
    EXPECT_TRUE(contains(app->userNotices.front(), file.told)) << app->userNotices.front();
    EXPECT_EQ(app->sessionName, "-");
  }
  EXPECT_EQ(history().position, before.position);
}

TEST_F(Sessions, OldAndCutFilesStoreWhatTheyHold) {
  // Revision 1: six sections; the beat grid stays.
  std::string bytes = writeSessionBytes(countingHistory(10, 0.0f));
  bytes[23] = '1';
  writeText(folder.file("old.cgs"), bytes);
  dialog.answer(folder.file("old.cgs"));
  const std::string output = press('o');
  EXPECT_TRUE(contains(output, "Session (rev 1) read succesfully!"));
  EXPECT_FALSE(contains(output, "Grid array size"));
  EXPECT_EQ(history().beatGrid, before.beatGrid);
  EXPECT_EQ(history().velocity[9], 9.0f);

  // Cut inside the pitch section, after its fourth value: whole values only, and the user is told
  // instead of a success line.
  app->storeHistory(before);
  const HistorySnapshot written = countingHistory(10, 0.5f);
  bytes = writeSessionBytes(written);
  bytes.resize(55 + 3 + 4 * 10 + 10 + 10 + 3 + 4 * 4 + 2);
  writeText(folder.file("cut.cgs"), bytes);
  dialog.answer(folder.file("cut.cgs"));
  EXPECT_FALSE(contains(press('o'), "read succesfully"));
  ASSERT_EQ(app->userNotices.size(), 1u);
  EXPECT_TRUE(contains(app->userNotices.front(), "cut.cgs"));
  const HistorySnapshot after = history();
  EXPECT_EQ(std::vector<float>(after.position.begin(), after.position.begin() + 10), written.position);
  EXPECT_EQ(std::vector<float>(after.pitch.begin(), after.pitch.begin() + 5),
            (std::vector<float>{0.5f, 1.5f, 2.5f, 3.5f, 1004.0f}));
  EXPECT_EQ(after.xfader, before.xfader);
}

}  // namespace
