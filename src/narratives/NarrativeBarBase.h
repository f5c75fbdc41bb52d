#pragma once
#include "overlays/PRCanvas.h"
#include "overlays/PRLabel.h"
#include "overlays/PRMulti.h"
#include "widgets/IWidgetAnimationCallback.h"
#include "widgets/IWidgetEventHandler.h"

#include <osg/ref_ptr>

#include <string>

class NarrativeManager;

/** What the two narrative bars share: a panel across the top of the head-up display's "uicanvas"
    with a scrolling strip, ">" and "||", and a toggle beside it that slides the bar up out of
    view and back down. */
class NarrativeBarBase : public osgNewWidget::IWidgetEventHandler, public osgNewWidget::IWidgetAnimationCallback
{
public:
    /** Seconds of a slide up or down, and sideways. */
    static constexpr float kVerticalSlide = 0.33f;
    static constexpr float kHorizontalSlide = 0.75f;

    explicit NarrativeBarBase(NarrativeManager* manager);
    virtual ~NarrativeBarBase();
    NarrativeBarBase(const NarrativeBarBase&) = delete;
    NarrativeBarBase& operator=(const NarrativeBarBase&) = delete;

    /** Builds panel, toggle, strip, ">" and "||" for the current size of "uicanvas". */
    void createBar();
    void attachBar();
    void detachBar();
    /** Slides the bar down into view (nothing when shown or while a slide up or down runs). */
    void showBar();
    /** Slides the bar up out of view, the toggle staying at the top (nothing when hidden or sliding). */
    void hideBar();
    void showToggle();
    void hideToggle();
    void slideHorizontally(float from, float to);
    /** Ends a sideways slide at once, the bar at x = 0 (a model load brings the list back). */
    void cancelSideSlide();
    void setPlayingColours(bool playing);
    void setEnabled(bool enabled) { _enabled = enabled; }
    void anchorPanel();
    void setPanelPosition(const osg::Vec2f& position);

    /** A press on the toggle slides the bar up or down. */
    void handleEvent(osgNewWidget::Widget* widget, const osgNewWidget::WidgetEvent& event) override;
    void animationFinished(osgNewWidget::Widget* widget) override;

    bool isShown() const { return _shown; }
    bool isAttached() const { return _attached; }
    /** Whether a sideways slide (between the two bars) runs. */
    bool isSliding() const { return _sliding; }
    bool isEnabled() const { return _enabled; }
    PRLabel* getToggle() const { return _toggle.get(); }
    PRCanvas* getPanel() const { return _panel.get(); }
    PRMulti* getStrip() const { return _strip.get(); }
    PRLabel* getPlayButton() const { return _playButton.get(); }
    PRLabel* getStopButton() const { return _stopButton.get(); }

protected:
    /** A button of this bar: both flags, 26 x 26 unless a size is given, this bar as handler. */
    osg::ref_ptr<PRLabel> makeButton(const std::string& text, const osg::Vec2f& position,
                                     const osg::Vec2f& size = osg::Vec2f(26.f, 26.f));
    static osgNewWidget::Canvas* uiCanvas();
    static osg::Vec2f uiSize();
    static float barHeight();

    NarrativeManager* _manager;
    osg::ref_ptr<PRLabel> _toggle;
    osg::ref_ptr<PRCanvas> _panel;
    osg::ref_ptr<PRMulti> _strip;
    osg::ref_ptr<PRLabel> _playButton;
    osg::ref_ptr<PRLabel> _stopButton;
    bool _shown = true;
    bool _attached = false;
    bool _sliding = false;
    bool _slidingVertically = false;
    bool _enabled = true;
};
