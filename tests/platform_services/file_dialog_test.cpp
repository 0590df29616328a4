/*
 * Checks the Linux file dialogs, which run zenity, or kdialog where zenity is absent, as a
 * separate program. StandInDialog puts a recording program in place of either one, sets its
 * answers and reports the arguments of its last dialog and its last replace question. The tests
 * cover how titles, folders and filters become arguments, and how a saved name gains the
 * extension. They also cover when the replace question is asked and what happens after it, that no
 * descriptor leaks into the child, and how a cancel, an error status, a killing signal or no
 * dialog program at all is reported.
 */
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
// The answer lies inside the awkward folder, so getName must split at the last slash only,
// whatever the folder holds.
const std::string kAwkwardAnswer = kAwkwardFolder + "/take 1 'final'.cgs";

TEST(FileDialog, ZenityGetsEachArgumentUnchangedAndThePathComesBackAsItIs) {
  StandInDialog dialog("zenity");
  dialog.answer(kAwkwardAnswer);

  // The title keeps its shell syntax inside one argument, and the folder reaches --filename with a
  // trailing slash added.
  const ofFileDialogResult opened = ofSystemLoadDialog("Open session; rm -rf ~", false, kAwkwardFolder);
  EXPECT_TRUE(opened.bSuccess);
  EXPECT_EQ(opened.getPath(), kAwkwardAnswer);
  EXPECT_EQ(opened.getName(), "take 1 'final'.cgs");
  EXPECT_EQ(dialog.lastArguments(), (Arguments{"--file-selection", "--title=Open session; rm -rf ~",
                                               "--filename=" + kAwkwardFolder + "/"}));

  // With no folder given, the default name goes to --filename bare, and saving adds --save and
  // --confirm-overwrite.
  const ofFileDialogResult saved = ofSystemSaveDialog("My_scratch_session", "Save session");
  EXPECT_TRUE(saved.bSuccess);
  EXPECT_EQ(saved.getPath(), kAwkwardAnswer);
  EXPECT_EQ(dialog.lastArguments(), (Arguments{"--file-selection", "--save", "--confirm-overwrite",
                                               "--title=Save session", "--filename=My_scratch_session"}));

  // Asking for a folder adds --directory, and an empty folder leaves out --filename entirely.
  ofSystemLoadDialog("Pick a folder", true, "");
  EXPECT_EQ(dialog.lastArguments(), (Arguments{"--file-selection", "--title=Pick a folder", "--directory"}));
}

// A description and an extension with its dot; each dialog gets a filter for it followed by one
// for all files.
const ofFileDialogKind kSessions{"Cutgraph sessions", ".cgs"};

// A name typed without the extension is another file than the one the dialog confirmed: the question
// is asked again about the file that will be written.
TEST(FileDialog, ASavedNameGetsTheExtensionAndAnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  TemporaryFolder folder;
  StandInDialog dialog("zenity");
  // In the replace question the folder is quoted and ends with a slash.
  const std::string folderQuestion = "\"" + folder.path() + "/\"";

  dialog.answer(folder.file("take1"));
  // The user typed take1 with no extension, so .cgs is added; take1.cgs does not exist yet, so no
  // question is asked.
  ofFileDialogResult saved = ofSystemSaveDialog("My_scratch_session", "Save session", folder.path(), kSessions);
  EXPECT_EQ(saved.getPath(), folder.file("take1.cgs"));
  EXPECT_EQ(dialog.lastArguments(),
            (Arguments{"--file-selection", "--save", "--confirm-overwrite", "--title=Save session",
                       "--filename=" + folder.file("My_scratch_session"),
                       "--file-filter=Cutgraph sessions (*.cgs) | *.cgs", "--file-filter=All files | *"}));
  EXPECT_EQ(dialog.lastQuestion(), std::nullopt) << "nothing to replace";

  // Declined, the save dialog comes back where the user was, with the name they typed; a cancel there
  // ends the save.
  writeText(folder.file("take1.cgs"), "kept");
  // One answer and then a cancel; the question about the existing take1.cgs is declined in
  // between.
  dialog.answerInTurn({folder.file("take1")});
  saved = ofSystemSaveDialog("My_scratch_session", "Save session", folder.path(), kSessions);
  EXPECT_FALSE(saved.bSuccess) << "declined, then cancelled";
  // A cancel leaves error empty, which tells it apart from a failure.
  EXPECT_EQ(saved.error, "");
  EXPECT_EQ(dialog.lastQuestion(),
            (Arguments{"--question", "--no-markup", "--title=Save session",
                       "--text=A file named \"take1.cgs\" already exists in " + folderQuestion +
                           ". Do you want to replace it?",
                       "--ok-label=Replace", "--cancel-label=Cancel"}));
  // Element 4 is --filename, so the dialog shown again starts at the name the user typed, not at
  // the default name.
  EXPECT_EQ(dialog.lastArguments()->at(4), "--filename=" + folder.file("take1"));
  // Declined at take1, the user then picks take2, which is free and comes back with .cgs added.
  dialog.answerInTurn({folder.file("take1"), folder.file("take2")});
  EXPECT_EQ(ofSystemSaveDialog("My_scratch_session", "Save session", folder.path(), kSessions).getPath(),
            folder.file("take2.cgs"));

  // A question that cannot be asked ends the save and says why, rather than showing the dialog again.
  dialog.answerInTurn({folder.file("take1"), folder.file("take2")});
  // The replace question now ends with status 255 instead of an answer.
  dialog.questionsExitWith(255);
  testing::internal::CaptureStderr();
  saved = ofSystemSaveDialog("My_scratch_session", "Save session", folder.path(), kSessions);
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(saved.bSuccess);
  EXPECT_EQ(saved.error, "zenity failed with status 255");
  // The save dialog was not shown a second time: its last arguments still carry the default name.
  EXPECT_EQ(dialog.lastArguments()->at(4), "--filename=" + folder.file("My_scratch_session"));

  dialog.answer(folder.file("take1"));
  // Accepting the replace returns the existing file's path directly.
  dialog.answerQuestions(true);
  EXPECT_EQ(ofSystemSaveDialog("My_scratch_session", "Save session", folder.path(), kSessions).getPath(),
            folder.file("take1.cgs"));

  // A name that ends in the extension, in any case, was the dialog's own question; one that only holds
  // it elsewhere gets it.
  const std::pair<const char*, const char*> typedAndWritten[] = {
      {"take1.cgs", "take1.cgs"}, {"TAKE1.CGS", "TAKE1.CGS"}, {"final.cgs.old", "final.cgs.old.cgs"}};
  // Questions are declined, so the existing take1.cgs comes back only because a name that already
  // ends in the extension raises no second question.
  for (const auto& [typed, written] : typedAndWritten) {
    dialog.answer(folder.file(typed));
    dialog.answerQuestions(false);
    EXPECT_EQ(ofSystemSaveDialog("x", "Save session", folder.path(), kSessions).getPath(), folder.file(written));
  }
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
  // Here kdialog answers, and it takes each flag and its value as separate arguments.
  StandInDialog dialog("kdialog", true);
  dialog.answer("/home/dj/sessions/one.cgs");

  const ofFileDialogResult opened = ofSystemLoadDialog("Open session", false, kAwkwardFolder);
  EXPECT_TRUE(opened.bSuccess);
  EXPECT_EQ(opened.getName(), "one.cgs");
  // kdialog gets the folder as a bare argument, with no trailing slash added.
  EXPECT_EQ(dialog.lastArguments(), (Arguments{"--title", "Open session", "--getopenfilename", kAwkwardFolder}));

  EXPECT_TRUE(ofSystemSaveDialog("My_scratch_session", "Save session").bSuccess);
  EXPECT_EQ(dialog.lastArguments(),
            (Arguments{"--title", "Save session", "--getsavefilename", "My_scratch_session"}));

  TemporaryFolder folder;
  writeText(folder.file("one.cgs"), "kept");
  dialog.answer(folder.file("one"));
  dialog.answerQuestions(true);
  EXPECT_EQ(ofSystemSaveDialog("My_scratch_session", "Save session", folder.path(), kSessions).getPath(),
            folder.file("one.cgs"));
  // kdialog filters are newline-separated lines of pattern, bar and description, the reverse of
  // zenity's order.
  const std::string filter = "*.cgs|Cutgraph sessions (*.cgs)\n*|All files";
  EXPECT_EQ(dialog.lastArguments(), (Arguments{"--title", "Save session", "--getsavefilename",
                                               folder.file("My_scratch_session"), filter}));
  // With kdialog the replace question is a --warningyesno box with relabelled buttons, and its
  // text is a single argument.
  EXPECT_EQ(dialog.lastQuestion(), (Arguments{"--title", "Save session", "--warningyesno",
                                              "A file named \"one.cgs\" already exists in \"" + folder.path() +
                                                  "/\". Do you want to replace it?",
                                              "--yes-label", "Replace", "--no-label", "Cancel"}));
  ofSystemLoadDialog("Open session", false, folder.path(), kSessions);
  EXPECT_EQ(dialog.lastArguments(), (Arguments{"--title", "Open session", "--getopenfilename", folder.path(), filter}));
}

// A cancel is no failure; a dialog that cannot be shown, fails or is killed says why, for the user.
TEST(FileDialog, ACancelGivesNothingAndAFailureSaysWhy) {
  const struct {
    int status;  // negative: killed by that signal
    std::string error;
  } runs[] = {
      {1, ""},
      {255, "zenity failed with status 255"},
      {-9, "zenity was ended before it answered"},
  };
  for (const auto& run : runs) {
    StandInDialog dialog("zenity");
    dialog.failWith(run.status);
    testing::internal::CaptureStderr();
    // Load and save dialogs treat each exit status alike.
    for (const ofFileDialogResult& result :
         {ofSystemLoadDialog("Open session", false, "/tmp"), ofSystemSaveDialog("name", "Save session")}) {
      EXPECT_FALSE(result.bSuccess) << run.status;
      EXPECT_EQ(result.getPath(), "") << run.status;
      EXPECT_EQ(result.error, run.error) << run.status;
    }
    testing::internal::GetCapturedStderr();
  }
  TemporaryFolder empty;
  // With PATH naming only an empty folder, neither program can be found; the reason is both
  // returned and written to stderr.
  ScopedEnvironment path("PATH", empty.path().c_str());
  testing::internal::CaptureStderr();
  const ofFileDialogResult none = ofSystemLoadDialog("Open session");
  EXPECT_FALSE(none.bSuccess);
  EXPECT_EQ(none.error, "no file dialog can be shown: neither zenity nor kdialog is installed");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("neither zenity nor kdialog"), std::string::npos);
}

}  // namespace
