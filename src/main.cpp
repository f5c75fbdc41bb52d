#include "app/wxOsgApp.h"

#include <wx/app.h>
#include <wx/debug.h>

int main(int argc, char** argv)
{
#ifdef NDEBUG
    wxDisableAsserts();
#endif
    wxOsgApp::setRawArguments(argc, argv);
    wxApp::SetInstance(new wxOsgApp);
    const int status = wxEntry(argc, argv);
    return status == 0 ? 0 : 1;
}
