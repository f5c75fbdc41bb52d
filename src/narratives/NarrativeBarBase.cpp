/*
 * Builds, places and slides the narrative bar that both bars share. createBar makes the widgets,
 * attachBar puts the panel and toggle on "uicanvas", and detachBar takes them off. showBar,
 * hideBar and slideHorizontally start animations with this object as the panel's callback, and
 * animationFinished then settles the state. Three flags track progress: _slidingVertically for an
 * up or down slide, _sliding for a sideways one, and _shown for the settled vertical state, which
 * flips only when an up or down slide ends. anchorPanel runs again after each attach and each
 * finished slide.
 */
#include "narratives/NarrativeBarBase.h"

#include "overlays/BrandingManager.h"
#include "settings/GlobalSettings.h"
#include "widgets/WidgetAnimator.h"
#include "widgets/WidgetEvent.h"
#include "widgets/WidgetManager.h"

#include <cmath>

using osgNewWidget::Widget;

NarrativeBarBase::NarrativeBarBase(NarrativeManager* manager) : _manager(manager) {}

NarrativeBarBase::~NarrativeBarBase()
{
    // A running slide would call back into a bar that is gone.
    osgNewWidget::WidgetAnimator* animator = osgNewWidget::WidgetAnimator::instance();
    // The loop calls removeAnimation again while the animator still lists the widget, so every
    // entry for it is gone whether one call removes one entry or all of them.
    for (Widget* widget : {static_cast<Widget*>(_panel.get()), static_cast<Widget*>(_toggle.get())})
    {
        if (!widget) continue;
        auto held = [&] {
            for (const auto& a : animator->getAnimations())
                if (a.widget.get() == widget) return true;
            return false;
        };
        while (held()) animator->removeAnimation(widget);
    }
    // Detaching comes last, once no slide can still move the panel or the toggle.
    detachBar();
}

osgNewWidget::Canvas* NarrativeBarBase::uiCanvas() { return osgNewWidget::WidgetManager::instance()->getUiCanvas(); }

osg::Vec2f NarrativeBarBase::uiSize()
{
    osgNewWidget::Canvas* canvas = uiCanvas();
    // This fallback size lets a bar be built and measured when no UI canvas exists.
    return canvas ? canvas->getSize() : osg::Vec2f(1280.f, 800.f);
}

float NarrativeBarBase::barHeight() { return GlobalSettings::instance->narrativeBarHeight; }

osg::ref_ptr<PRLabel> NarrativeBarBase::makeButton(const std::string& text, const osg::Vec2f& position,
                                                   const osg::Vec2f& size)
{
    osg::ref_ptr<PRLabel> button = new PRLabel(text, osgNewWidget::WIDGET_BACKGROUND | osgNewWidget::WIDGET_BORDER);
    button->setSize(size);
    button->setPosition(position);
    button->setEventHandler(this);
    return button;
}

void NarrativeBarBase::createBar()
{
    const osg::Vec2f ui = uiSize();
    const float W = ui.x(), H = ui.y(), h = barHeight();
    _panel = new PRCanvas(osgNewWidget::WIDGET_BACKGROUND);
    _panel->setSize(osg::Vec2f(W, h));
    // y grows upward: with H = 800 and h = 100 the shown panel sits at y = 700, and the hidden one
    // at y = 800, just past the top edge.
    _panel->setPosition(osg::Vec2f(0.f, H - h));
    _toggle = makeButton("^", osg::Vec2f(10.f, H - h + 10.f), osg::Vec2f(15.f, 15.f));
    // The strip leaves 180 on the left for the buttons, 30 on the right and 5 above and below; its
    // LR anchor lets it stretch with the panel.
    _strip = new PRMulti(osg::Vec2f(W - 210.f, h - 10.f));
    _strip->setPosition(osg::Vec2f(180.f, 5.f));
    _panel->addWidget(_strip.get());
    _panel->setAnchorH(_strip.get(), osgNewWidget::ANCHOR_LR);
    // Example: h = 100 puts ">" and "||" at y = floor(33 - 16) = 17 within the panel.
    const float yLow = std::floor(h * 0.33f - 16.f);
    _playButton = makeButton(">", osg::Vec2f(50.f, yLow));
    _stopButton = makeButton("||", osg::Vec2f(85.f, yLow));
    // "||" starts highlighted, which matches setPlayingColours(false).
    _stopButton->setBgColor(GlobalSettings::instance->highlightColor);
    _panel->addWidget(_playButton.get());
    _panel->addWidget(_stopButton.get());
}

void NarrativeBarBase::attachBar()
{
    osgNewWidget::Canvas* ui = uiCanvas();
    // Attaching twice, or before the canvas or the panel exists, does nothing.
    if (_attached || !ui || !_panel.valid()) return;
    const float W = ui->getSize().x(), H = ui->getSize().y();
    // A bar attached while it counts as slid up is placed slid up, so that the screen, the
    // toggle and the visibility the bar reports agree.
    const float panelY = _shown ? H - _panel->getSize().y() : H;
    _panel->setSize(osg::Vec2f(W, _panel->getSize().y()));
    _panel->setPosition(osg::Vec2f(_panel->getPosition().x(), panelY));
    ui->addWidget(_panel.get());
    // A hidden bar's toggle sits 30 below the canvas top (H - 30), the same place hideBar slides
    // it to, and shows "v".
    _toggle->setPosition(_shown ? _panel->getPosition() + osg::Vec2f(10.f, 10.f)
                                : osg::Vec2f(_panel->getPosition().x() + 10.f, H - 30.f));
    _toggle->setText(_shown ? "^" : "v");
    ui->addWidget(_toggle.get());
    // Raising the toggle's z offset keeps it drawn above the panel it lies over.
    _toggle->setZOffset(_toggle->getZOffset() + 1);
    anchorPanel();
    _attached = true;
}

void NarrativeBarBase::detachBar()
{
    osgNewWidget::Canvas* ui = uiCanvas();
    if (!_attached) return;
    if (ui)
    {
        ui->removeWidget(_panel.get());
        ui->removeWidget(_toggle.get());
    }
    _attached = false;
}

void NarrativeBarBase::anchorPanel()
{
    osgNewWidget::Canvas* ui = uiCanvas();
    // Anchors are set only while the panel is on the canvas, so a detached bar is left as it is.
    if (!ui || !ui->hasWidget(_panel.get())) return;
    ui->setAnchorH(_panel.get(), osgNewWidget::ANCHOR_LR);
    ui->setAnchorV(_panel.get(), osgNewWidget::ANCHOR_T);
    ui->setAnchorV(_toggle.get(), osgNewWidget::ANCHOR_T);
}

void NarrativeBarBase::setPanelPosition(const osg::Vec2f& position)
{
    _panel->setPosition(position);
    // The toggle keeps its 10, 10 offset from the panel's corner, the same offset the shown layout
    // uses.
    _toggle->setPosition(position + osg::Vec2f(10.f, 10.f));
}

void NarrativeBarBase::showBar()
{
    // Refusing while a vertical slide runs keeps _shown from flipping twice for one toggle. A
    // sideways slide does not block this.
    if (_shown || _slidingVertically || !_panel.valid()) return;
    const float H = uiSize().y(), h = barHeight();
    _slidingVertically = true;
    osgNewWidget::WidgetAnimator* animator = osgNewWidget::WidgetAnimator::instance();
    // Only the panel's animation names this bar as callback, so animationFinished settles each
    // vertical slide once.
    animator->addAnimation(_panel.get(), osgNewWidget::PROP_Y, 0.f, kVerticalSlide, H - h, this);
    animator->addAnimation(_toggle.get(), osgNewWidget::PROP_Y, 0.f, kVerticalSlide, H - h + 10.f, nullptr);
    // The branding's top items move down by the bar height as the bar comes in, and hideBar moves
    // them back up.
    if (BrandingManager::instance) BrandingManager::instance->slideTopItemsDown(h);
}

void NarrativeBarBase::hideBar()
{
    if (!_shown || _slidingVertically || !_panel.valid()) return;
    const float H = uiSize().y();
    _slidingVertically = true;
    osgNewWidget::WidgetAnimator* animator = osgNewWidget::WidgetAnimator::instance();
    animator->addAnimation(_panel.get(), osgNewWidget::PROP_Y, 0.f, kVerticalSlide, H, this);
    animator->addAnimation(_toggle.get(), osgNewWidget::PROP_Y, 0.f, kVerticalSlide, H - 30.f, nullptr);
    if (BrandingManager::instance) BrandingManager::instance->slideTopItemsUp(barHeight());
}

void NarrativeBarBase::showToggle()
{
    if (_toggle.valid()) _toggle->setNodeMask(~0u);
}

void NarrativeBarBase::hideToggle()
{
    if (_toggle.valid()) _toggle->setNodeMask(0u);
}

void NarrativeBarBase::slideHorizontally(float from, float to)
{
    // Setting _sliding here sends the panel's next animationFinished to the sideways branch.
    _sliding = true;
    setPanelPosition(osg::Vec2f(from, _panel->getPosition().y()));
    osgNewWidget::WidgetAnimator* animator = osgNewWidget::WidgetAnimator::instance();
    animator->addAnimation(_panel.get(), osgNewWidget::PROP_X, 0.f, kHorizontalSlide, to, this);
    animator->addAnimation(_toggle.get(), osgNewWidget::PROP_X, 0.f, kHorizontalSlide, to + 10.f, nullptr);
}

void NarrativeBarBase::cancelSideSlide()
{
    if (!_sliding || !_panel.valid()) return;
    osgNewWidget::WidgetAnimator* animator = osgNewWidget::WidgetAnimator::instance();
    animator->removeAnimations(_panel.get());
    animator->removeAnimations(_toggle.get());
    _sliding = false;
    _slidingVertically = false;
    const float H = uiSize().y();
    // Clearing _slidingVertically as well means a vertical slide that was cut off no longer blocks
    // showBar or hideBar. _shown keeps its settled value.
    setPanelPosition(osg::Vec2f(0.f, _shown ? H - _panel->getSize().y() : H));
    if (!_shown) _toggle->setPosition(osg::Vec2f(10.f, H - 30.f));
    anchorPanel();
}

void NarrativeBarBase::setPlayingColours(bool playing)
{
    // The colours change only once createBar has run.
    if (!_playButton.valid()) return;
    const GlobalSettings& settings = *GlobalSettings::instance;
    _playButton->setBgColor(playing ? settings.highlightColor : settings.backgroundColor);
    _stopButton->setBgColor(playing ? settings.backgroundColor : settings.highlightColor);
}

void NarrativeBarBase::handleEvent(Widget* widget, const osgNewWidget::WidgetEvent& event)
{
    // Events from any other widget pass through untouched here, so derived bars handle them.
    if (widget != _toggle.get() || !_toggle.valid()) return;
    // A double click has already brought its PUSH.
    if (event.type != 1) return;
    if (_shown)
        hideBar();
    else
        showBar();
}

void NarrativeBarBase::animationFinished(Widget* widget)
{
    // The toggle's animations carry no callback, so only the end of the panel's slide settles the
    // state.
    if (widget != _panel.get()) return;
    if (_sliding)
    {
        _sliding = false;
        const float x = _panel->getPosition().x();
        // A sideways slide that leaves the panel's x off the canvas (below 0, or at or past its
        // width) detaches the bar; one ending on screen is anchored again. Example: on a canvas
        // 1280 wide, a slide to 1280 detaches and a slide to 0 stays.
        if (x < 0.f || x >= uiSize().x())
            detachBar();
        else
            anchorPanel();
        return;
    }
    _slidingVertically = false;
    // _shown flips only here, so isShown reports the old state for the whole length of a slide.
    _shown = !_shown;
    _toggle->setText(_shown ? "^" : "v");
    anchorPanel();
}
