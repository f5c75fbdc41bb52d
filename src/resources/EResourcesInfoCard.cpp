/*
 * Shows one resource at a time on a single card that slides along x: its category, name, wrapped
 * description and, except for notes, wrapped path. show stores the resource, fills and sizes the
 * labels, and animates the card to x 10. If the card is open, it first adds a slide out to x -400;
 * close adds only that slide out. The MORE/LESS button shows the same resource again with expanded
 * flipped, which raises the description limit from 5 to 20 lines. closed records which side the
 * card is on, and layout and fill read it.
 */
#include "resources/EResourcesInfoCard.h"

#include "overlays/TextWrapping.h"
#include "settings/GlobalSettings.h"
#include "widgets/Canvas.h"
#include "widgets/WidgetAnimator.h"
#include "widgets/WidgetManager.h"

using osgNewWidget::WidgetAnimator;

namespace
{
const float kSlideSeconds = 0.6f;
// Both the path and the description are cut at 34 characters per line.
const int kCharsPerLine = 34;

osg::Vec4f colourOf(const erCategory& category, float alpha)
{
    return osg::Vec4f(category.red / 255.0f, category.green / 255.0f, category.blue / 255.0f, alpha);
}

// True unless the byte is a UTF-8 continuation byte (10xxxxxx), so each multi-byte character is
// counted once.
bool startsCharacter(unsigned char byte) { return (byte & 0xC0u) != 0x80u; }
} // namespace

EResourcesInfoCard* EResourcesInfoCard::instance()
{
    // Made on first use and never deleted: its widgets own GL objects that outlive static
    // destruction order.
    static EResourcesInfoCard* card = new EResourcesInfoCard;
    return card;
}

EResourcesInfoCard::EResourcesInfoCard() { build(); }

void EResourcesInfoCard::build()
{
    closed = true;
    expanded = false;
    const int flags = osgNewWidget::WIDGET_BACKGROUND | osgNewWidget::WIDGET_BORDER;
    cardCanvas = new PRCanvas(osgNewWidget::WIDGET_BACKGROUND);
    if (osgNewWidget::Canvas* ui = osgNewWidget::WidgetManager::instance()->getUiCanvas())
        ui->addWidget(cardCanvas.get());
    for (osg::ref_ptr<PRLabel>* label : {&nameLabel, &categoryLabel, &descriptionLabel, &pathLabel})
    {
        *label = new PRLabel("", flags);
        cardCanvas->addWidget(label->get());
    }
    // The path label and the button wait at (-100, 100) until fill places them.
    pathLabel->setPosition(osg::Vec2f(-100, 100));
    moreButton = new PRLabel("EXPAND", flags);
    moreButton->setPosition(osg::Vec2f(-100, 100));
    moreButton->setEventHandler(this);
    cardCanvas->addWidget(moreButton.get());
    cardCanvas->setPosition(osg::Vec2f(-200, -200));
}

void EResourcesInfoCard::showCollapsed(EResourcesNode* shown) { show(shown, false); }

void EResourcesInfoCard::showExpanded(EResourcesNode* shown) { show(shown, true); }

void EResourcesInfoCard::show(EResourcesNode* shown, bool expand)
{
    // A null resource leaves the card and all of its state unchanged.
    if (!shown) return;
    resource = shown;
    expanded = expand;
    WidgetAnimator* animator = WidgetAnimator::instance();
    if (!closed)
    {
        animator->addAnimation(cardCanvas.get(), osgNewWidget::PROP_X, 0.0f, kSlideSeconds, -400.0f, this);
        closed = true;
    }
    fill();
    animator->addAnimation(cardCanvas.get(), osgNewWidget::PROP_X, 0.0f, kSlideSeconds, 10.0f, this);
    closed = false;
}

void EResourcesInfoCard::close()
{
    WidgetAnimator::instance()->addAnimation(cardCanvas.get(), osgNewWidget::PROP_X, 0.0f, kSlideSeconds, -400.0f,
                                             this);
    closed = true;
}

void EResourcesInfoCard::handleEvent(osgNewWidget::Widget* widget, const osgNewWidget::WidgetEvent& event)
{
    // Only a type-1 event on the button, while a resource is still held, does anything.
    if (widget != moreButton.get() || event.type != 1 || !resource.valid()) return;
    show(resource.get(), !expanded);
}

float EResourcesInfoCard::verticalPlace(float barHeight) const
{
    osgNewWidget::Canvas* ui = osgNewWidget::WidgetManager::instance()->getUiCanvas();
    const float height = ui ? ui->getSize().y() : 0.0f;
    const float narrative = _narrativeBar && _narrativeBar() ? GlobalSettings::instance->narrativeBarHeight : 0.0f;
    // Centres the card in the UI height, shifted by half of the bar height minus the narrative
    // bar's height when the callback reports that bar. Example: UI height 800, bar 100, no
    // narrative bar and a card 200 high give 50 + 400 - 100 = 350.
    return (barHeight - narrative) * 0.5f + height * 0.5f - cardCanvas->getSize().y() * 0.5f;
}

void EResourcesInfoCard::layout()
{
    // layout takes the bar height from GlobalSettings, while fill asks the _barHeight callback and
    // uses 0 when it is unset.
    cardCanvas->setPosition(
        osg::Vec2f(closed ? -300.0f : 10.0f, verticalPlace(GlobalSettings::instance->resourceBarHeight)));
}

void EResourcesInfoCard::fill()
{
    const EResourcesNode& r = *resource;
    const erCategory& category = r.getCategory();
    const bool note = r.getErType() == EResourcesNode::KIND_NOTE;
    categoryLabel->setText(category.name);
    nameLabel->setText(r.getResourceName());
    moreButton->setText(expanded ? "LESS" : "MORE");

    int pathLines = 0;
    if (!note)
    {
        std::string path;
        bool cut = false;
        // The path is cut into 34-character lines joined by single newlines, at most 5 lines. Its
        // own cut flag stays inside this block and does not affect the button.
        breakIntoLines(r.getResourcePath(), path, pathLines, kCharsPerLine, 5, cut, 1);
        pathLabel->setText(path);
    }
    std::string description;
    int descriptionLines = 0;
    bool cut = false;
    wrapWords(r.getResourceDiscription(), description, descriptionLines, kCharsPerLine, expanded ? 20 : 5, cut, 2);
    // Expanded text gets a blank tail and one more counted line, which makes the label 25 px
    // taller.
    if (expanded)
    {
        description += "\n\n  ";
        ++descriptionLines;
    }
    descriptionLabel->setText(description);

    categoryLabel->setSize(osg::Vec2f(230, 26));
    nameLabel->setSize(osg::Vec2f(230, 36));
    moreButton->setSize(osg::Vec2f(52, 20));
    descriptionLabel->setSize(osg::Vec2f(230, descriptionLines * 25.0f));
    if (!note) pathLabel->setSize(osg::Vec2f(230, pathLines * 16.0f));

    // Example: 3 description lines and 2 path lines give 75 + 36 + 26 + 30 + 32 + 10 = 209. The
    // labels then stack down from the top at y 173, 127, 52 and 10, leaving 10 px margins and
    // gaps. A note with 3 lines is 167 high.
    float height = descriptionLabel->getSize().y() + nameLabel->getSize().y() + categoryLabel->getSize().y() + 30.0f;
    if (!note) height += pathLabel->getSize().y() + 10.0f;
    cardCanvas->setSize(osg::Vec2f(250, height));

    const float categoryY = height - 26.0f - 10.0f;
    categoryLabel->setPosition(osg::Vec2f(10, categoryY));
    const float nameY = categoryY - 10.0f - nameLabel->getSize().y();
    nameLabel->setPosition(osg::Vec2f(10, nameY));
    const float descriptionY = nameY - descriptionLabel->getSize().y();
    descriptionLabel->setPosition(osg::Vec2f(10, descriptionY));
    // The button appears only when the card is expanded or wrapWords reported the description cut;
    // otherwise it waits out of place.
    moreButton->setPosition(expanded || cut ? osg::Vec2f(180, descriptionY + 8.0f) : osg::Vec2f(-100, 100));
    pathLabel->setPosition(note ? osg::Vec2f(-100, -100)
                                : osg::Vec2f(10, descriptionY - 10.0f - pathLabel->getSize().y()));

    const float barHeight = _barHeight ? _barHeight() : 0.0f;
    cardCanvas->setPosition(osg::Vec2f(closed ? -300.0f : 10.0f, verticalPlace(barHeight)));

    const osg::Vec4f invisible(1, 1, 1, 0);
    categoryLabel->setBgColor(colourOf(category, 0.6f));
    categoryLabel->setFontSize(14);
    nameLabel->setFontSize(16);
    nameLabel->setTextColor(expanded ? colourOf(category, 1.0f) : osg::Vec4f(1, 1, 1, 1));
    descriptionLabel->setFontSize(12);
    pathLabel->setFontSize(12);
    for (PRLabel* label : {categoryLabel.get(), nameLabel.get(), descriptionLabel.get(), pathLabel.get()})
        label->setBorderColor(invisible);
    moreButton->setFontSize(12);
    moreButton->setTextColor(colourOf(category, 1.0f));
    moreButton->setBorderColor(colourOf(category, 1.0f));
}

void EResourcesInfoCard::breakIntoLines(const std::string& text, std::string& out, int& lineCount, int maxChars,
                                        int maxLines, bool& truncated, int breakKind)
{
    // lineCount starts at 1, so empty text counts as one line.
    lineCount = 1;
    out.clear();
    truncated = false;
    // breakKind 1 breaks with one newline, 2 with two, and any other value with nothing.
    const char* lineBreak = breakKind == 1 ? "\n" : breakKind == 2 ? "\n\n" : "";
    int onLine = 0;
    for (std::size_t i = 0; i < text.size();)
    {
        // One character: its lead byte and the continuation bytes after it.
        std::size_t next = i + 1;
        while (next < text.size() && !startsCharacter(static_cast<unsigned char>(text[next]))) ++next;
        // The break goes in before the next character, so text whose length is an exact multiple
        // of maxChars ends without a trailing break.
        if (onLine == maxChars)
        {
            out += lineBreak;
            ++lineCount;
            onLine = 0;
            // Example with 34 characters and 5 lines: the 171st character would open a sixth line.
            // The output then ends in a break followed by "...", with lineCount 6 and truncated
            // set.
            if (lineCount > maxLines)
            {
                out += "...";
                truncated = true;
                return;
            }
        }
        out.append(text, i, next - i);
        ++onLine;
        i = next;
    }
}
