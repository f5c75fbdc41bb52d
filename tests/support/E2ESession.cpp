#include "support/E2ESession.h"

#include "support/TestPaths.h"

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace
{
double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(seconds * 1e6))); }

/** An exact-title pattern for xdotool's regular expression match. */
std::string exactTitle(const std::string& title)
{
    std::string out = "^";
    for (char c : title)
    {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) out += '\\';
        out += c;
    }
    return out + "$";
}

bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

// Where the menu labels sit in the menu bar of the main window (GTK, default theme and font).
int menuLabelX(const std::string& menu)
{
    if (menu == "File") return 19;
    if (menu == "Settings") return 73;
    if (menu == "Tools") return 132;
    if (menu == "About") return 184;
    return -1;
}
}

std::string E2ESession::unavailableReason()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return "no X display (DISPLAY is not set); run the e2e tests under xvfb-run";
    if (!onPath("xdotool")) return "xdotool is not installed (scripts/setup installs it)";
    if (!onPath("import")) return "import (ImageMagick) is not installed (scripts/setup installs it)";
    return std::string();
}

E2ESession::E2ESession(const std::string& tag) : _dir(testpaths::makeTempDir("e2e-" + tag)) {}

E2ESession::~E2ESession() { _process.kill(); }

bool E2ESession::start(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment)
{
    std::vector<std::string> argv{testpaths::peramBinary()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return _process.start(argv, _dir + "/stdout.txt", _dir + "/stderr.txt", environment);
}

std::string E2ESession::stdoutText() const { return e2eReadFile(_dir + "/stdout.txt"); }
std::string E2ESession::stderrText() const { return e2eReadFile(_dir + "/stderr.txt"); }

bool E2ESession::xdotool(const std::vector<std::string>& arguments, double seconds, std::string* output) const
{
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return E2EProcess::run(argv, seconds, output, _dir) == 0;
}

std::vector<std::string> E2ESession::visibleWindows(const std::string& title) const
{
    return visibleWindowsOnDisplay(title, _dir);
}

std::vector<std::string> E2ESession::visibleWindowsOnDisplay(const std::string& title, const std::string& scratchDir)
{
    // This xdotool has no handler for X errors: a window that goes between its listing of the
    // tree and its look at the window's title ends it with "BadWindow" and nothing found, which
    // reads like "no such window". Other tests' windows come and go on the shared display.
    std::string output;
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        std::string errors;
        output.clear();
        E2EProcess::run({"xdotool", "search", "--onlyvisible", "--name", exactTitle(title)}, 10.0, &output, scratchDir,
                        &errors);
        if (errors.find("X Error") == std::string::npos) break;
        pause(0.02);
    }
    std::vector<std::string> ids;
    std::stringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
        if (!line.empty()) ids.push_back(line);
    return ids;
}

std::string E2ESession::waitForWindow(const std::string& title, double seconds)
{
    const double end = now() + seconds;
    for (;;)
    {
        const std::vector<std::string> ids = visibleWindows(title);
        if (!ids.empty()) return ids.front();
        if (!_process.running() || now() > end) return std::string();
        pause(0.1);
    }
}

bool E2ESession::answerFileDialog(const std::string& title, const std::string& path)
{
    const std::string dialog = waitForWindow(title, 30.0);
    if (dialog.empty() || !focus(dialog) || !type(path)) return false;
    // The chooser checks the typed folder before it enables its button.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    return key({"Return"}) && waitForWindowGone(title, 30.0);
}

bool E2ESession::answerWithReturn(const std::string& title)
{
    const std::string dialog = waitForWindow(title, 30.0);
    return !dialog.empty() && focus(dialog) && key({"Return"}) && waitForWindowGone(title, 30.0);
}

bool E2ESession::waitForWindowGone(const std::string& title, double seconds)
{
    const double end = now() + seconds;
    while (!visibleWindows(title).empty())
    {
        if (now() > end) return false;
        pause(0.1);
    }
    return true;
}

bool E2ESession::focus(const std::string& window)
{
    // Without a window manager the focus change is immediate; --sync only confirms it.
    if (xdotool({"windowfocus", "--sync", window}, 5.0)) return true;
    return xdotool({"windowfocus", window}, 5.0);
}

bool E2ESession::key(const std::vector<std::string>& keys)
{
    std::vector<std::string> arguments{"key", "--delay", "60"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    return xdotool(arguments);
}

bool E2ESession::keyDown(const std::string& k) { return xdotool({"keydown", k}); }
bool E2ESession::keyUp(const std::string& k) { return xdotool({"keyup", k}); }
bool E2ESession::type(const std::string& text) { return xdotool({"type", "--delay", "30", "--", text}, 60.0); }

bool E2ESession::click(const std::string& window, int x, int y, int button)
{
    return xdotool(
        {"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", std::to_string(button)});
}

bool E2ESession::clickCanvas(const std::string& window, int x, int y, int button)
{
    E2EImage shot;
    if (!screenshot(window, shot)) return false;
    return click(window, x, y + shot.height() - kCanvasHeight, button);
}

bool E2ESession::openMenu(const std::string& window, const std::string& menu)
{
    const int x = menuLabelX(menu);
    if (x < 0 || !focus(window) || !click(window, x, 12)) return false;
    // The menu opens with no item selected; give it a moment to map and grab the keyboard.
    pause(0.5);
    return true;
}

bool E2ESession::chooseMenuItem(const std::string& window, const std::string& menu, int downs)
{
    if (!openMenu(window, menu)) return false;
    std::vector<std::string> keys(static_cast<std::size_t>(downs), "Down");
    keys.push_back("Return");
    return key(keys);
}

bool E2ESession::screenshot(const std::string& window, E2EImage& image, const std::string& name)
{
    const std::string path = _dir + "/" + (name.empty() ? std::string("last-shot") : name) + ".ppm";
    if (E2EProcess::run({"import", "-window", window, "-depth", "8", path}, 30.0, nullptr, _dir) != 0) return false;
    return image.load(path);
}

E2EImage E2ESession::canvasOf(const E2EImage& shot)
{
    // The resource bar stands open along the bottom of the view from the start: what the tests look
    // at is the view above it.
    return shot.crop(0, shot.height() - kCanvasHeight, kCanvasWidth, kCanvasHeight - kResourceBarHeight);
}

bool E2ESession::waitForCanvas(const std::string& window, const std::function<bool(const E2EImage&)>& ready,
                               double seconds, E2EImage& last, const std::string& name)
{
    const double end = now() + seconds;
    for (;;)
    {
        E2EImage shot;
        // Until its first paint the frame is 1280 x 800 with the menu bar inside: not the view yet.
        if (screenshot(window, shot) && shot.height() > kCanvasHeight)
        {
            last = canvasOf(shot);
            if (last.valid() && ready(last))
            {
                if (!name.empty()) last.save(_dir + "/" + name + ".ppm");
                return true;
            }
        }
        if (now() > end || !_process.running())
        {
            if (!name.empty() && last.valid()) last.save(_dir + "/" + name + ".ppm");
            return false;
        }
        pause(0.3);
    }
}
