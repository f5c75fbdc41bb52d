#pragma once
#include "common/PeramBuild.h"
#include "support/E2EImage.h"
#include "support/E2EProcess.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

/** One run of the real `peram` program in a real window on the current X display (Xvfb in the
    tests, no window manager), driven the way a user drives it: keys and clicks through XTEST
    (`xdotool`), what is on screen read from screenshots (`import -window`). Standard output and
    error go to files in the session's own folder, screenshots too. Every wait has a time limit,
    and the program is killed when the session ends.

    Under Xvfb without a window manager the toolkit ignores events sent to one window: focus the
    window first (`focus`), then type or click. The 3D view takes F10 and Alt keys itself, so a
    menu opens by a click on its label (`openMenu`), then Down to the item and Return. */
class E2ESession
{
public:
    /** The open resource bar's height at the bottom of the view, left out of canvasOf. */
    static constexpr int kResourceBarHeight = 180;
    static constexpr const char* kMainTitle = PERAM_TITLE;
    static constexpr const char* kMessageTitle = "Peram message";
    static constexpr int kCanvasWidth = 1280;
    static constexpr int kCanvasHeight = 800;
    /** The 3D view's clear colour, the library's default (0.2, 0.2, 0.4). */
    static constexpr int kClearR = 51, kClearG = 51, kClearB = 102;

    /** Why the real program cannot be driven here ("" when it can): no DISPLAY, or no xdotool or
        import. Tests skip with this message. */
    static std::string unavailableReason();

    /** A session whose files go to a new folder named after `tag` under the build's test folder. */
    explicit E2ESession(const std::string& tag);
    ~E2ESession();
    E2ESession(const E2ESession&) = delete;
    E2ESession& operator=(const E2ESession&) = delete;

    /** The session's folder (logs, screenshots, files a test makes). */
    const std::string& dir() const { return _dir; }

    /** Starts `peram` with the given arguments (argv[0] is added) and extra environment. */
    bool start(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment = {});
    bool running() { return _process.running(); }
    /** Waits up to `seconds` for the program to end; true when it has. */
    bool waitForExit(double seconds) { return _process.waitForExit(seconds); }
    /** Exit code, -signal when a signal ended it, -1000 while it runs. */
    int exitStatus() const { return _process.exitStatus(); }
    void kill() { _process.kill(); }
    std::string stdoutText() const;
    std::string stderrText() const;

    /** The ids of the mapped windows whose title is exactly `title` (now, no waiting). */
    std::vector<std::string> visibleWindows(const std::string& title) const;
    /** The same search on the display, for a test without a session: xdotool's scratch files go
        to `scratchDir`. A search that another client's window spoilt by going while xdotool
        walked the window tree (an X error, which ends this xdotool at once) is made again, so
        an empty answer means no such window. */
    static std::vector<std::string> visibleWindowsOnDisplay(const std::string& title, const std::string& scratchDir);
    /** Waits for a mapped window with exactly this title; its id, or "" after `seconds`. Gives up
        early when the program has ended. */
    std::string waitForWindow(const std::string& title, double seconds = 60.0);
    /** Waits until no mapped window has this title; false after `seconds`. */
    bool waitForWindowGone(const std::string& title, double seconds = 20.0);

    /** Gives the window the keyboard focus (needed before keys and clicks take effect). */
    bool focus(const std::string& window);
    /** Presses and releases keys in turn, xdotool names ("Return", "Down", "ctrl+l", "a"). */
    bool key(const std::vector<std::string>& keys);
    bool keyDown(const std::string& key);
    bool keyUp(const std::string& key);
    /** Answers the toolkit's file chooser titled `title` with a typed path and Return; true when
        the chooser has closed. */
    bool answerFileDialog(const std::string& title, const std::string& path);
    /** Answers the dialog titled `title` as it stands, with Return (its default button); true
        when it has closed. */
    bool answerWithReturn(const std::string& title);
    /** Types text as key strokes. */
    bool type(const std::string& text);
    /** Clicks at (x, y) in window coordinates. */
    bool click(const std::string& window, int x, int y, int button = 1);
    /** Clicks at (x, y) in the 3D view's coordinates (the menu bar above it is skipped). */
    bool clickCanvas(const std::string& window, int x, int y, int button = 1);
    /** Opens a menu of the main window by clicking its label ("File", "Settings", "Tools",
        "About") and gives it a moment to map and take the keyboard. */
    bool openMenu(const std::string& window, const std::string& menu);
    /** Opens a menu of the main window by clicking its label ("File", "Settings", "Tools",
        "About"), then picks the item `downs` steps down with Return. */
    bool chooseMenuItem(const std::string& window, const std::string& menu, int downs);

    /** Screenshot of a window; saved as `name`.ppm in the session folder when a name is given. */
    bool screenshot(const std::string& window, E2EImage& image, const std::string& name = "");
    /** The 3D view of a main-window screenshot (its bottom 1280 x 800 pixels) above the resource bar. */
    static E2EImage canvasOf(const E2EImage& windowShot);
    /** Takes screenshots of the main window's 3D view until `ready` holds for one; false after
        `seconds`. `last` gets the last view taken (saved as `name`.ppm when a name is given). */
    bool waitForCanvas(const std::string& window, const std::function<bool(const E2EImage&)>& ready, double seconds,
                       E2EImage& last, const std::string& name = "");

private:
    bool xdotool(const std::vector<std::string>& arguments, double seconds = 10.0, std::string* output = nullptr) const;

    std::string _dir;
    E2EProcess _process;
};

/** Skips the calling test, with the reason, where the real window cannot be driven. */
#define E2E_REQUIRE_DISPLAY()                                                                                          \
    do {                                                                                                               \
        const std::string e2eUnavailable = E2ESession::unavailableReason();                                            \
        if (!e2eUnavailable.empty()) { GTEST_SKIP() << e2eUnavailable; }                                               \
    } while (false)
