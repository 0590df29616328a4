#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include "temporary_folder.h"
#include "ofSystemUtils.h"
#include "stand_in_dialog.h"

namespace {

using Arguments = std::vector<std::string>;

// Shell syntax and blanks in every argument and in the answer: each must arrive as it is.
const std::string kAwkwardFolder = "/tmp/my sessions/$(touch x);`id`|cat";
const std::string kAwkwardAnswer = kAwkwardFolder + "/take 1 'final'.cgs";

TEST(FileDialog, ZenityGetsEachArgumentUnchangedAndThePathComesBackAsItIs) {
  StandInDialog dialog("zenity");
  dialog.answer(kAwkwardAnswer);

  const ofFileDialogResult opened = ofSystemLoadDialog("Open session; rm -rf ~", false, kAwkwardFolder);
  EXPECT_TRUE(opened.bSuccess);
  EXPECT_EQ(opened.getPath(), kAwkwardAnswer);
  EXPECT_EQ(opened.getName(), "take 1 'final'.cgs");
  EXPECT_EQ(dialog.lastArguments(), (Arguments{"--file-selection", "--title=Open session; rm -rf ~",
                                               "--filename=" + kAwkwardFolder + "/"}));

  const ofFileDialogResult saved = ofSystemSaveDialog("My_scratch_session", "Save session");
  EXPECT_TRUE(saved.bSuccess);
  EXPECT_EQ(saved.getPath(), kAwkwardAnswer);
  EXPECT_EQ(dialog.lastArguments(), (Arguments{"--file-selection", "--save", "--confirm-overwrite",
                                               "--title=Save session", "--filename=My_scratch_session"}));

  ofSystemLoadDialog("Pick a folder", true, "");
  EXPECT_EQ(dialog.lastArguments(), (Arguments{"--file-selection", "--title=Pick a folder", "--directory"}));
}

TEST(FileDialog, TheDialogInheritsNoOpenFiles) {
  StandInDialog dialog("zenity");
  const int fd = open("/dev/null", O_RDONLY);  // without close-on-exec, as some libraries leave theirs
  ASSERT_EQ(dup2(fd, 100), 100);
  close(fd);
  ofSystemLoadDialog("Open session");
  close(100);
  EXPECT_FALSE(dialog.lastRunHadDescriptor100());
}

TEST(FileDialog, KdialogStandsInWhereZenityIsAbsent) {
  StandInDialog dialog("kdialog", true);
  dialog.answer("/home/dj/sessions/one.cgs");

  const ofFileDialogResult opened = ofSystemLoadDialog("Open session", false, kAwkwardFolder);
  EXPECT_TRUE(opened.bSuccess);
  EXPECT_EQ(opened.getName(), "one.cgs");
  EXPECT_EQ(dialog.lastArguments(), (Arguments{"--title", "Open session", "--getopenfilename", kAwkwardFolder}));

  EXPECT_TRUE(ofSystemSaveDialog("My_scratch_session", "Save session").bSuccess);
  EXPECT_EQ(dialog.lastArguments(),
            (Arguments{"--title", "Save session", "--getsavefilename", "My_scratch_session"}));
}

TEST(FileDialog, ACancelOrNoDialogProgramGivesNothing) {
  {
    StandInDialog dialog("zenity");
    dialog.cancel();
    for (const ofFileDialogResult& result :
         {ofSystemLoadDialog("Open session", false, "/tmp"), ofSystemSaveDialog("name", "Save session")}) {
      EXPECT_FALSE(result.bSuccess);
      EXPECT_EQ(result.getPath(), "");
    }
  }
  TemporaryFolder empty;
  ScopedEnvironment path("PATH", empty.path().c_str());
  testing::internal::CaptureStderr();
  EXPECT_FALSE(ofSystemLoadDialog("Open session").bSuccess);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("neither zenity nor kdialog"), std::string::npos);
}

}  // namespace
