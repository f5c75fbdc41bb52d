#include "common/DialogScript.h"
#include "common/GenericFileDialog.h"
#include "common/MessageDialog.h"
#include "common/ProgressDialog.h"

#include <gtest/gtest.h>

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

    ASSERT_EQ(script.questions().size(), 5u);
    EXPECT_EQ(script.questions()[0].type, MESSAGE_YES_NO);
    EXPECT_EQ(script.texts("message"), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(script.texts("progress"), (std::vector<std::string>{"Loading file. Please wait."}));
    EXPECT_EQ(script.unexpected(), 0);
}

TEST(DialogScriptTest, CancelLeavesPathEmptyAndUnexpectedQuestionsAreRefused)
{
    DialogScript script;
    script.answer(false);
    GenericFileDialog file;
    file.create("*", FILE_DIALOG_SAVE);
    EXPECT_FALSE(file.show());
    EXPECT_TRUE(file.path.empty());

    MessageDialog message;
    EXPECT_FALSE(message.show("nobody expected this", MESSAGE_OK));
    EXPECT_EQ(script.unexpected(), 1);
}

TEST(DialogScriptTest, ScriptsNestAndRestoreThePreviousOne)
{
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
