#pragma once

#include <osgGA/GUIEventHandler>

#include <string>

namespace osgNewWidget {

/** Where a status message appears on the canvas. */
enum MessageCorner
{
    CORNER_TOP_LEFT = 0,
    CORNER_TOP_RIGHT = 1,
    CORNER_BOTTOM_LEFT = 2,
    CORNER_BOTTOM_RIGHT = 3
};

/**
 * Shows short status messages to the user.
 *
 * This version only writes each message as a notice and remembers it; the
 * head-up display that draws them on the canvas takes its place later with
 * the same interface.
 */
class WidgetManager : public osgGA::GUIEventHandler
{
public:
    /** The one manager of the program; it lives until the program exits. */
    static WidgetManager* instance();

    /** Shows a message in a corner; a sticky one stays until replaced. */
    void showMessage(const std::string& text, MessageCorner corner, bool sticky);

    /** The text of the last message shown, "" before any (lets tests see what the user was told). */
    const std::string& getLastMessageText() const { return _lastMessageText; }

    MessageCorner getLastMessageCorner() const { return _lastMessageCorner; }
    bool getLastMessageSticky() const { return _lastMessageSticky; }

protected:
    WidgetManager() = default;
    ~WidgetManager() override = default;

private:
    std::string _lastMessageText;
    MessageCorner _lastMessageCorner = CORNER_BOTTOM_LEFT;
    bool _lastMessageSticky = false;
};

} // namespace osgNewWidget
