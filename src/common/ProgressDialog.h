#pragma once
#include <string>

class wxProgressDialog;

/** An application-modal "please wait" window titled "Peram" around a long synchronous operation. */
class ProgressDialog
{
public:
    ProgressDialog() = default;
    virtual ~ProgressDialog();
    ProgressDialog(const ProgressDialog&) = delete;
    ProgressDialog& operator=(const ProgressDialog&) = delete;

    /** Creates and shows the window with the message, drawn on the screen before this returns. */
    void open(const std::string& message);
    /** Hides and destroys the window. */
    void close();

    /** Milliseconds `open` waits at most for the display to draw the window. */
    static constexpr int kLongestWaitForDrawing = 1000;

private:
    void drawBeforeTheWork();

    wxProgressDialog* _dialog = nullptr;
    bool _scripted = false;
};
