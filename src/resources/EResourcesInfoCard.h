#pragma once
#include "overlays/PRCanvas.h"
#include "overlays/PRLabel.h"
#include "resources/EResourcesNode.h"
#include "widgets/IWidgetAnimationCallback.h"
#include "widgets/IWidgetEventHandler.h"

#include <osg/ref_ptr>

#include <functional>
#include <string>

/** The card that slides in from the left edge and shows one resource: category, title,
    description (shortened with "MORE", in full with "LESS") and the path or link. One card for
    the whole program. */
class EResourcesInfoCard : public osgNewWidget::IWidgetAnimationCallback, public osgNewWidget::IWidgetEventHandler
{
public:
    /** The card, built on first use (the widget manager must be set up) and kept until exit. */
    static EResourcesInfoCard* instance();

    void showCollapsed(EResourcesNode* resource);
    void showExpanded(EResourcesNode* resource);
    /** Slides the card out of view. */
    void close();
    /** Places the card for the current window (after a resize). */
    void layout();
    /** The resource shown, also after the card closed. */
    EResourcesNode* getResource() const { return resource.get(); }
    bool isClosed() const { return closed; }
    bool isExpanded() const { return expanded; }

    void animationFinished(osgNewWidget::Widget*) override {}
    /** A press on "MORE"/"LESS" shows the same resource the other way. */
    void handleEvent(osgNewWidget::Widget* widget, const osgNewWidget::WidgetEvent& event) override;

    /** The resource bar's current height, for the card's place (0 until the bar says). */
    void setBarHeightQuery(std::function<float()> query) { _barHeight = std::move(query); }
    /** Whether a narrative bar is shown, for the card's place (none until the narratives say). */
    void setNarrativeBarQuery(std::function<bool()> query) { _narrativeBar = std::move(query); }

    /** Cuts `text` into lines of exactly `maxChars` characters, whatever the words; UTF-8
        sequences are never cut. Past `maxLines` lines "..." follows the last break. */
    static void breakIntoLines(const std::string& text, std::string& out, int& lineCount, int maxChars, int maxLines,
                               bool& truncated, int breakKind);

    osg::ref_ptr<PRLabel> nameLabel;
    osg::ref_ptr<PRLabel> categoryLabel;
    osg::ref_ptr<PRLabel> descriptionLabel;
    osg::ref_ptr<PRLabel> pathLabel;
    osg::ref_ptr<PRLabel> moreButton;
    osg::ref_ptr<PRCanvas> cardCanvas;

private:
    EResourcesInfoCard();
    ~EResourcesInfoCard() = default;
    void build();
    void show(EResourcesNode* shown, bool expand);
    void fill();
    float verticalPlace(float barHeight) const;

    bool closed = true;
    osg::ref_ptr<EResourcesNode> resource;
    bool expanded = false;
    std::function<float()> _barHeight;
    std::function<bool()> _narrativeBar;
};
