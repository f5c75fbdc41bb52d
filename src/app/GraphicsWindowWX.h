#pragma once
#include <osgViewer/GraphicsWindow>

class OSGCanvas;

/** The graphics context that the viewer's main camera renders into; answers the viewer's
    questions by asking the canvas. */
class GraphicsWindowWX : public osgViewer::GraphicsWindow
{
public:
    explicit GraphicsWindowWX(OSGCanvas* canvas);

    bool valid() const override { return true; }
    bool realizeImplementation() override { return true; }
    bool isRealizedImplementation() const override;
    void closeImplementation() override {}
    bool makeCurrentImplementation() override;
    bool releaseContextImplementation() override { return true; }
    void swapBuffersImplementation() override;
    void grabFocus() override;
    void grabFocusIfPointerInWindow() override;
    void useCursor(bool cursorOn) override;
    /** The pointer's shape is the toolkit's: only "no cursor" means something to the view. */
    void setCursor(MouseCursor cursor) override;
    void requestWarpPointer(float x, float y) override;
    /** Full screen when the rectangle is the whole screen, back to the frame's size before when
        leaving it, otherwise the frame resized so that the view takes the size asked (within the
        frame's minimum size). */
    bool setWindowRectangleImplementation(int x, int y, int width, int height) override;
    /** The frame's decoration goes and comes back with full screen. */
    bool setWindowDecorationImplementation(bool flag) override;
    /** The whole screen while the frame is full screen, so that the library's window-size keys
        see it as such whatever the frame's bars leave to the view. */
    void getWindowRectangle(int& x, int& y, int& width, int& height) override;

    /** The canvas forgets this window when it is destroyed; afterwards nothing is realized. */
    void detachCanvas() { _canvas = nullptr; }
    OSGCanvas* getCanvas() const { return _canvas; }

protected:
    ~GraphicsWindowWX() override;

private:
    /** The screen's size in its pixels as the windowing system interface answers it; false
        when it cannot. */
    bool screenResolution(unsigned int& width, unsigned int& height) const;

    OSGCanvas* _canvas;
};
