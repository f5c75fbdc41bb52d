#pragma once
#include "overlays/PRCanvas.h"
#include "overlays/PRLabel.h"

#include <osg/ref_ptr>

#include <string>
#include <vector>

namespace osgNewWidget
{
class IWidgetEventHandler;
class Widget;
}

/**
 * The toolbar of an overlay editor (branding and narrative-node overlays): a column of 60 x 30
 * buttons whose first four are the text styles, shown at the top left of "rootcanvas" while its
 * editor runs, with the editor as the widget manager's one listener.
 */
class OverlayEditorToolbar
{
public:
    struct Button
    {
        const char* text;
        float y;
    };

    /** Builds the toolbar once: `height` tall, a button at (10, y) for each entry, each handled
        by `handler`; then the style buttons take their styles. */
    void build(float height, const std::vector<Button>& buttons, osgNewWidget::IWidgetEventHandler* handler);
    /** The four style buttons ("Head1", "Head2", "Body", "Label") take their styles' fonts and
        colours as they stand now. */
    void applyStyles();

    /** Puts the toolbar `fromTop` pixels below the top of "rootcanvas" (its top keeps that distance
        when the window is resized) and makes `editor` the listener. Nothing, and false, while any
        editor holds the listener slot or before the toolbar is built. */
    bool open(float fromTop, osgNewWidget::IWidgetEventHandler* editor);
    /** Takes the toolbar off the screen and frees the listener slot when `editor` holds it. */
    void close(osgNewWidget::IWidgetEventHandler* editor);

    PRCanvas* getCanvas() const { return _canvas.get(); }
    /** The button that reads `text`, null when none. */
    PRLabel* getButton(const std::string& text) const;
    /** The place of `widget` among the buttons, in the order built; -1 when it is none of them. */
    int indexOf(const osgNewWidget::Widget* widget) const;

private:
    osg::ref_ptr<PRCanvas> _canvas;
    std::vector<osg::ref_ptr<PRLabel>> _buttons;
};
