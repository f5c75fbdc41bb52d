#include "app/wxOsgApp.h"
#include "common/StderrNotifyHandler.h"
#include "scene/SceneManager.h"

#include <wx/app.h>
#include <wx/debug.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
#ifdef NDEBUG
    wxDisableAsserts();
#endif
    // Help and argument errors are answered before the toolkit starts, so that they work over
    // a plain terminal without a display.
    osg::setNotifyHandler(new StderrNotifyHandler);
    if (SceneManager::checkArguments(std::vector<std::string>(argv, argv + argc), std::cout) != 0) return 1;

    wxOsgApp::setRawArguments(argc, argv);
    wxApp::SetInstance(new wxOsgApp);
    const int status = wxEntry(argc, argv);
    // The toolkit says nothing of its own when it cannot open the display.
    if (!wxOsgApp::toolkitStarted())
    {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "peram: cannot open the display%s%s\n", display && *display ? " " : "",
                     display && *display ? display : " (DISPLAY is not set)");
    }
    return status == 0 ? 0 : 1;
}
