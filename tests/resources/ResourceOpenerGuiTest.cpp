/*
 * Runs the shared ResourceOpener against a shell-script xdg-open that is the only thing on PATH.
 * The checks are that a link or a file reaches it as one unchanged argument, that a failing exit
 * status is reported as a message, and that a missing xdg-open is named with its package. It also
 * drives the strip-ratio dialog of EResourcesListEditor through a scripted answer. DialogScript
 * records the texts shown by their kind and supplies the answers to dialogs and messages.
 */
#include "common/DialogScript.h"
#include "resources/AdjustRatioDialog.h"
#include "resources/EResourcesListEditor.h"
#include "resources/ResourceOpener.h"
#include "support/TestPaths.h"
#include "widgets/WidgetAnimator.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <osgViewer/View>
#include <wx/app.h>
#include <wx/slider.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace
{
// Returns the whole file as a string; a file that cannot be opened gives an empty string.
std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/** A folder with an "xdg-open" that logs its arguments, one a line, and exits with the status in
    the file "status" beside it; the folder alone is the PATH while the test runs. */
class OpenerShim : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = testpaths::makeTempDir("xdg-shim");
        const std::string shim = folder + "/xdg-open";
        // Shell built-ins only: the PATH holds nothing but this folder.
        std::ofstream(shim) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" << folder
                            << "/log\"; done\nread s < \"" << folder << "/status\"\nexit $s\n";
        // Without the execute bit the opener could not run the script.
        chmod(shim.c_str(), 0755);
        // The script reads its exit status from this file, so the file must exist before the first
        // launch.
        setStatus(0);
        const char* path = std::getenv("PATH");
        // Kept so TearDown can restore it; an unset PATH comes back as an empty one.
        previousPath = path ? path : "";
        setenv("PATH", folder.c_str(), 1);
        // The name has spaces, a semicolon and $(...). If any shell split or expanded it, the log
        // would show pieces and a "pwned" file would appear.
        document = folder + "/plan with spaces; $(touch pwned).pdf";
        std::ofstream(document) << "%PDF-1.4\n";
    }
    void TearDown() override { setenv("PATH", previousPath.c_str(), 1); }

    // Rewritten each time; the script reads its first line on the next run.
    void setStatus(int status) { std::ofstream(folder + "/status") << status << "\n"; }
    /** Runs the event loop until the shim has ended and its end has been seen. */
    void waitForOpener()
    {
        // Always runs the full three seconds with no early exit, so every launch started before
        // has time to end and be reported.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < until)
        {
            wxYield();
            // The child's end is seen on the toolkit's idle processing, as in the program's loop.
            wxTheApp->ProcessIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    std::string folder;
    std::string previousPath;
    std::string document;
    DialogScript script;
};
} // namespace

TEST_F(OpenerShim, TheTargetIsOneArgumentAndAFailedExitIsReported)
{
    ResourceOpener* opener = ResourceOpener::instance();
    // The address holds a space and $(id); the log must show it as one line, unchanged.
    ASSERT_TRUE(opener->openLink("https://example.org/a b?c=$(id)"));
    ASSERT_TRUE(opener->openFile(document, "pdf"));
    waitForOpener();
    // Each argument is logged on its own line, so exactly two lines mean each target was passed as
    // a single argument and nothing else was added.
    EXPECT_EQ(readText(folder + "/log"), "https://example.org/a b?c=$(id)\n" + document + "\n");
    EXPECT_EQ(access((folder + "/pwned").c_str(), F_OK), -1);
    EXPECT_TRUE(script.texts("message").empty());

    // From here on the script exits with 3.
    setStatus(3);
    script.answer(true);
    // openFile still returns true; the failed exit is reported later, once waitForOpener lets the
    // end of the child be seen.
    ASSERT_TRUE(opener->openFile(document, "pdf"));
    waitForOpener();
    EXPECT_EQ(script.texts("message"), (std::vector<std::string>{"Can not open the file!"}));
}

TEST_F(OpenerShim, AnAddressWithoutASchemeOpensOnTheWebAndALauncherWithoutAnExtensionNever)
{
    ResourceOpener* opener = ResourceOpener::instance();
    ASSERT_TRUE(opener->openLink("www.example.org/museum"));
    const std::string launcher = folder + "/museum";
    // A launcher with no extension whose Exec line would create "pwned".
    std::ofstream(launcher) << "[Desktop Entry]\nType=Application\nExec=touch " << folder << "/pwned\n";
    script.answer(true);
    // The empty type and launcher content make openFile refuse it before anything starts, so the
    // log holds only the link.
    EXPECT_FALSE(opener->openFile(launcher, ""));
    waitForOpener();
    EXPECT_EQ(readText(folder + "/log"), "http://www.example.org/museum\n");
    EXPECT_EQ(script.texts("message"), (std::vector<std::string>{"Can not open the file!"}));
}

TEST_F(OpenerShim, AMissingOpenerIsNamed)
{
    // A folder that does not exist, so no xdg-open can be found.
    setenv("PATH", (folder + "/empty").c_str(), 1);
    script.answer(true);
    // The result is ignored; the point is the message that names the missing program and its
    // package.
    ResourceOpener::instance()->openLink("http://example.org/");
    EXPECT_EQ(script.texts("message"),
              (std::vector<std::string>{"Can not open the link!\nxdg-open was not found (package xdg-utils)"}));
}

TEST(AdjustRatioDialog, TheSliderSetsTheStripsThroughTheDialog)
{
    osgNewWidget::WidgetAnimator::instance()->clear();
    osg::ref_ptr<osgViewer::View> view = new osgViewer::View;
    // A 1280 by 800 screen, which the strip widths below come from.
    osgNewWidget::WidgetManager::instance()->setup(view.get(), 1280, 800);
    osg::ref_ptr<EResourcesListEditor> editor = new EResourcesListEditor;
    editor->init();
    // On the slider's 0 to 10 scale, 0.7 shows as 7.
    editor->stripRatio = 0.7f;

    DialogScript script;
    int shown = -1;
    // The scripted form reads the slider as the dialog opened, moves it to 0 and accepts.
    script.answerForm([&](wxDialog& dialog) {
        wxSlider* slider = static_cast<AdjustRatioDialog&>(dialog).slider;
        shown = slider->GetValue();
        slider->SetValue(0);
        return true;
    });
    // Pressing the ratio handle opens the dialog.
    editor->onBarPress(editor->ratioHandle.get());
    EXPECT_EQ(shown, 7);
    EXPECT_FLOAT_EQ(editor->stripRatio, 0.0f);
    EXPECT_EQ(editor->localStrip->getSize().x(), 0.0f);
    // At ratio 0 the local strip is empty, and the global strip takes the whole width less 240.
    EXPECT_EQ(editor->globalStrip->getSize().x(), 1280.0f - 240.0f);

    script.answer(false); // Cancel keeps the ratio
    // adjustRatio opens the same dialog directly, and both openings are recorded under "form".
    editor->adjustRatio();
    EXPECT_FLOAT_EQ(editor->stripRatio, 0.0f);
    EXPECT_EQ(script.texts("form"), (std::vector<std::string>{"Ajust two bar ratio", "Ajust two bar ratio"}));

    // The dialog itself: OK ends it with the OK id.
    AdjustRatioDialog dialog(nullptr);
    // A new dialog's slider starts at 6 on 0 to 10, independent of any editor's ratio.
    EXPECT_EQ(dialog.slider->GetMin(), 0);
    EXPECT_EQ(dialog.slider->GetMax(), 10);
    EXPECT_EQ(dialog.slider->GetValue(), 6);
}
