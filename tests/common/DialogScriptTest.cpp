/*
 * Checks that while a DialogScript is alive, the message, file and progress dialogs take their
 * answers from it in order instead of showing a window, and record each question with its type and
 * text. A question with no queued answer is refused and counted as unexpected. Scripts nest, and
 * each one restores the previous one when it ends. A save dialog whose chosen file exists asks
 * before replacing it and goes back to the chooser when the answer is No.
 */
#include "common/DialogScript.h"
#include "common/GenericFileDialog.h"
#include "common/MessageDialog.h"
#include "common/ProgressDialog.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>

TEST(DialogScriptTest, ScriptedAnswersAreTakenInOrderAndQuestionsRecorded)
{
    DialogScript script;
    script.answer(true);
    script.answer(false);
    script.answerFile("/tmp/model.peram");

    MessageDialog message;
    EXPECT_TRUE(message.show("first", MESSAGE_YES_NO));
    EXPECT_FALSE(message.show("second", MESSAGE_OK));

    GenericFileDialog file;
    file.create("*.peram", FILE_DIALOG_LOAD);
    ASSERT_TRUE(file.show());
    EXPECT_EQ(file.path, "/tmp/model.peram");

    ProgressDialog progress;
    progress.open("Loading file. Please wait.");
    progress.close();

    // Five questions come from the three dialogs, and the progress dialog's text is recorded under
    // its own kind.
    ASSERT_EQ(script.questions().size(), 5u);
    EXPECT_EQ(script.questions()[0].type, MESSAGE_YES_NO);
    EXPECT_EQ(script.texts("message"), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(script.texts("progress"), (std::vector<std::string>{"Loading file. Please wait."}));
    EXPECT_EQ(script.unexpected(), 0);
}

TEST(DialogScriptTest, CancelLeavesPathEmptyAndUnexpectedQuestionsAreRefused)
{
    DialogScript script;
    // A false answer to a file dialog acts as Cancel and leaves path empty.
    script.answer(false);
    GenericFileDialog file;
    file.create("*", FILE_DIALOG_SAVE);
    EXPECT_FALSE(file.show());
    EXPECT_TRUE(file.path.empty());

    MessageDialog message;
    // The queue is already empty, so this message gets false and is counted as unexpected.
    EXPECT_FALSE(message.show("nobody expected this", MESSAGE_OK));
    EXPECT_EQ(script.unexpected(), 1);
}

TEST(DialogScriptTest, ScriptsNestAndRestoreThePreviousOne)
{
    // Outside any script's scope, no script is active.
    EXPECT_EQ(DialogScript::active(), nullptr);
    {
        DialogScript outer;
        {
            DialogScript inner;
            EXPECT_EQ(DialogScript::active(), &inner);
        }
        EXPECT_EQ(DialogScript::active(), &outer);
    }
    EXPECT_EQ(DialogScript::active(), nullptr);
}

// Every save dialog asks before a chosen file that exists is replaced, by the name the caller
// writes (the first pattern's extension added to a bare name); No goes back to the chooser.
TEST(DialogScriptTest, SaveDialogsAskBeforeReplacingAnExistingFile)
{
    const std::string dir = testpaths::makeTempDir("replace-question");
    const std::string existing = dir + "/taken.nar";
    std::ofstream(existing.c_str()) << "old";
    const std::string question = "The file " + existing + " already exists. Do you want to replace it?";
    struct Case
    {
        FileDialogType type;
        std::string chosen;
        // Whether a question about replacing the file is expected for this type and chosen name.
        bool asks;
    };
    // Questions come for an existing file, for a bare name that becomes taken.nar, and for image
    // and video saves. A free name, the folder itself, load and new do not ask.
    const std::vector<Case> cases = {
        {FILE_DIALOG_SAVE, existing, true},           {FILE_DIALOG_SAVE, dir + "/taken", true},
        {FILE_DIALOG_SAVE_IMAGE, existing, true},     {FILE_DIALOG_SAVE_VIDEO, existing, true},
        {FILE_DIALOG_SAVE, dir + "/free.nar", false}, {FILE_DIALOG_SAVE, dir, false},
        {FILE_DIALOG_LOAD, existing, false},          {FILE_DIALOG_NEW, existing, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.chosen + " type " + std::to_string(c.type));
        {
            // No, then Cancel in the chooser shown again.
            DialogScript script;
            script.answerFile(c.chosen);
            // The first false answers the replace question with No; the second cancels the chooser
            // shown again. Without a question, the first false cancels the chooser at once.
            script.answer(false);
            script.answer(false);
            GenericFileDialog dialog;
            dialog.create("Narrative files (*.nar)|*.nar|All files (*.*)|*.*", c.type);
            EXPECT_EQ(dialog.show(), !c.asks);
            EXPECT_EQ(script.texts("message"),
                      c.asks ? std::vector<std::string>{question} : std::vector<std::string>{});
            // The chooser is shown twice when the question sent the user back to it.
            EXPECT_EQ(script.texts("file").size(), c.asks ? 2u : 1u);
        }
        {
            DialogScript script;
            script.answerFile(c.chosen);
            script.answer(true);
            GenericFileDialog dialog;
            dialog.create("Narrative files (*.nar)|*.nar|All files (*.*)|*.*", c.type);
            EXPECT_TRUE(dialog.show());
            EXPECT_EQ(dialog.path, c.chosen);
            // A true answer that no question used is still pending.
            EXPECT_EQ(script.pending(), c.asks ? 0u : 1u);
        }
    }
}

// An extension comes from the first pattern and is added only when the file name has none. A dot
// in a folder name does not count, and "*.*" or "*" adds nothing.
TEST(DialogScriptTest, TheFileASaveWritesTakesTheFirstPatternsExtension)
{
    EXPECT_EQ(GenericFileDialog::fileToWrite("/a/b", "Peram files (*.peram)|*.peram|All files (*.*)|*.*"),
              "/a/b.peram");
    EXPECT_EQ(GenericFileDialog::fileToWrite("/a/b.png", "(*.jpg)|*.jpg|(*.png)|*.png"), "/a/b.png");
    EXPECT_EQ(GenericFileDialog::fileToWrite("/a.d/b", "(*.avi)|*.avi"), "/a.d/b.avi");
    EXPECT_EQ(GenericFileDialog::fileToWrite("/a/b", "All files (*.*)|*.*"), "/a/b");
    EXPECT_EQ(GenericFileDialog::fileToWrite("/a/b", "*"), "/a/b");
}
