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

    /** The canvas forgets this window when it is destroyed; afterwards nothing is realized. */
    void detachCanvas() { _canvas = nullptr; }
    OSGCanvas* getCanvas() const { return _canvas; }

protected:
    ~GraphicsWindowWX() override;

private:
    OSGCanvas* _canvas;
};
