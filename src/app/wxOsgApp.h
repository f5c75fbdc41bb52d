#pragma once
#include <wx/app.h>

#include <memory>
#include <string>
#include <vector>

class CanvasFocusRestorer;
class SceneManager;

/** The application object: start-up, the event loop's owner, and shut-down. */
class wxOsgApp : public wxApp
{
public:
    wxOsgApp();
    ~wxOsgApp() override;
    bool OnInit() override;
    int OnExit() override;

    /** The process arguments exactly as the process got them (bytes, UTF-8 on this
        platform); the toolkit's own copy loses every non-ASCII character under the C locale. */
    static void setRawArguments(int argc, char** argv);
    /** Whether the toolkit started and called OnInit (it does not when no display opens). */
    static bool toolkitStarted();

    SceneManager* sceneManager = nullptr;

private:
    std::unique_ptr<CanvasFocusRestorer> _focusRestorer;

    /** The arguments as UTF-8 strings, the program name first. */
    std::vector<std::string> argumentsAsUtf8() const;
};
