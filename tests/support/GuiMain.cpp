#include "common/StderrNotifyHandler.h"
#include "loading/ModelFileReader.h"

#include <gtest/gtest.h>
#include <osg/Notify>
#include <wx/app.h>
#include <wx/init.h>

#include <clocale>

namespace
{
// A toolkit assertion fails the test instead of opening a dialog.
void failOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line) << "toolkit assertion in " << func.utf8_str().data() << ": "
                                                 << cond.utf8_str().data() << " " << msg.utf8_str().data();
}

class TestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};
}

// Tests under a display: a toolkit application exists, but no event loop runs unless a test
// runs one.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (as the build does to register each one) needs no display.
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    wxApp::SetInstance(new TestApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv))
    {
        fprintf(stderr, "cannot start the toolkit: is there a display?\n");
        return 1;
    }
    std::setlocale(LC_NUMERIC, "C");
    osg::setNotifyHandler(new StderrNotifyHandler);
    osg::setNotifyLevel(osg::WARN);
    ModelFileReader::setProbeExecutable(PERAM_TEST_PROBE);
    wxTheApp->CallOnInit();
    wxSetAssertHandler(failOnAssert);
    const int status = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return status;
}
