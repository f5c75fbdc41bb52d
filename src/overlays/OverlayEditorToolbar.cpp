/*
 * Builds the overlay editor's button column on its own canvas and lets one editor at a time own
 * the widget manager's single listener slot. build makes the canvas and its labels once and styles
 * the first four; open attaches the canvas under the root canvas and then claims the listener;
 * close detaches it and frees the slot only for its holder. getButton and indexOf map button text
 * and button widgets back to the build order, which the editor uses to tell presses apart.
 */
#include "overlays/OverlayEditorToolbar.h"

#include "overlays/OverlayItemEditing.h"
#include "settings/GlobalSettings.h"
#include "widgets/WidgetManager.h"

void OverlayEditorToolbar::build(float height, const std::vector<Button>& buttons,
                                 osgNewWidget::IWidgetEventHandler* handler)
{
    // A later build is ignored, so the first call's height, buttons and handler stand.
    if (_canvas.valid()) return;
    const int flags = osgNewWidget::WIDGET_BACKGROUND | osgNewWidget::WIDGET_BORDER;
    _canvas = new PRCanvas(flags);
    _canvas->setSize(osg::Vec2f(80.f, height));
    for (const Button& place : buttons)
    {
        // The labels are kept in _buttons as well as on the canvas, so they outlive the canvas
        // being taken off the root.
        osg::ref_ptr<PRLabel> button = new PRLabel(place.text, flags);
        button->setSize(osg::Vec2f(60.f, 30.f));
        button->setPosition(osg::Vec2f(10.f, place.y));
        button->setEventHandler(handler);
        _canvas->addWidget(button.get());
        _buttons.push_back(button);
    }
    applyStyles();
}

void OverlayEditorToolbar::applyStyles()
{
    GlobalSettings* settings = GlobalSettings::instance;
    if (!settings) return;
    // Style kind k styles the button at index k - 1, so the style buttons must be built first and
    // in kind order; a kind with no style, or whose index is past the end of the list, is skipped.
    for (int kind = STYLE_HEAD1; kind <= STYLE_LABEL; ++kind)
        if (const TextStyle* style = settings->getStyle(kind))
            if (static_cast<std::size_t>(kind - 1) < _buttons.size()) styleButton(_buttons[kind - 1].get(), *style);
}

bool OverlayEditorToolbar::open(float fromTop, osgNewWidget::IWidgetEventHandler* editor)
{
    osgNewWidget::WidgetManager* widgets = osgNewWidget::WidgetManager::instance();
    osgNewWidget::Canvas* root = widgets->getRootCanvas();
    // One listener slot: the other editor keeps it, and no second toolbar comes up.
    if (widgets->getListener() || !root || !_canvas.valid()) return false;
    // For example, with a root 768 pixels tall and fromTop 420, the toolbar goes to y 348.
    _canvas->setPosition(osg::Vec2f(10.f, root->getSize().y() - fromTop));
    root->addWidget(_canvas.get());
    root->setAnchorV(_canvas.get(), osgNewWidget::ANCHOR_T);
    // The listener is claimed only after the canvas is on the root, and only when the checks above
    // passed.
    widgets->setListener(editor);
    return true;
}

void OverlayEditorToolbar::close(osgNewWidget::IWidgetEventHandler* editor)
{
    osgNewWidget::WidgetManager* widgets = osgNewWidget::WidgetManager::instance();
    if (widgets->getRootCanvas() && _canvas.valid()) widgets->getRootCanvas()->removeWidget(_canvas.get());
    // A listener owned by another editor is left in place.
    if (widgets->getListener() == editor) widgets->setListener(nullptr);
}

PRLabel* OverlayEditorToolbar::getButton(const std::string& text) const
{
    // The first button with a matching text wins when two read the same.
    for (const osg::ref_ptr<PRLabel>& button : _buttons)
        if (button->getText() == text) return button.get();
    return nullptr;
}

int OverlayEditorToolbar::indexOf(const osgNewWidget::Widget* widget) const
{
    for (std::size_t i = 0; i < _buttons.size(); ++i)
        if (_buttons[i].get() == widget) return static_cast<int>(i);
    return -1;
}
