/*
 * Converts one overlay text style between the settings and the style window's form. A table of
 * member-function pointers, one row per style kind, names each style's getters and setters.
 * fromSettings reads through that row, and applyTo writes through it, instead of touching the
 * fields directly. fromSettings takes the colour ints straight from the stored style, but the font
 * name, size and shadow through the getters. applyTo first resolves the font and the size from a
 * selected entry or from the typed text, and then calls the setters.
 */
#include "settings/TextStyleForm.h"

#include "common/LeadingNumbers.h"
#include "settings/GlobalSettings.h"

#include <algorithm>

namespace
{
// The named operations of one style, so that the window's OK goes through the same setters as
// every other writer of the styles.
struct StyleOperations
{
    // Member-function pointers, called as (settings.*op->member)(...); every row of kOperations
    // fills them in this declaration's order.
    std::string (GlobalSettings::*fontName)() const;
    void (GlobalSettings::*setFont)(int);
    int (GlobalSettings::*size)() const;
    void (GlobalSettings::*setSize)(int);
    void (GlobalSettings::*setTextColor)(int, int, int, int);
    void (GlobalSettings::*setBackgroundColor)(int, int, int, int);
    bool (GlobalSettings::*shadow)() const;
    void (GlobalSettings::*setShadow)(bool);
};

// Rows are in TextStyleKind order, from head 1 to label; operationsOf indexes by kind minus
// STYLE_HEAD1, so a new kind needs its row at the matching position.
const StyleOperations kOperations[] = {
    {&GlobalSettings::getHeader1FontName, &GlobalSettings::setHeader1Font, &GlobalSettings::getHeader1Size,
     &GlobalSettings::setHeader1Size, &GlobalSettings::setHeader1TextColor, &GlobalSettings::setHeader1BackgroundColor,
     &GlobalSettings::getHeader1Shadow, &GlobalSettings::setHeader1Shadow},
    {&GlobalSettings::getHeader2FontName, &GlobalSettings::setHeader2Font, &GlobalSettings::getHeader2Size,
     &GlobalSettings::setHeader2Size, &GlobalSettings::setHeader2TextColor, &GlobalSettings::setHeader2BackgroundColor,
     &GlobalSettings::getHeader2Shadow, &GlobalSettings::setHeader2Shadow},
    {&GlobalSettings::getBodyFontName, &GlobalSettings::setBodyFont, &GlobalSettings::getBodySize,
     &GlobalSettings::setBodySize, &GlobalSettings::setBodyTextColor, &GlobalSettings::setBodyBackgroundColor,
     &GlobalSettings::getBodyShadow, &GlobalSettings::setBodyShadow},
    {&GlobalSettings::getLabelFontName, &GlobalSettings::setLabelFont, &GlobalSettings::getLabelSize,
     &GlobalSettings::setLabelSize, &GlobalSettings::setLabelTextColor, &GlobalSettings::setLabelBackgroundColor,
     &GlobalSettings::getLabelShadow, &GlobalSettings::setLabelShadow},
};

const StyleOperations* operationsOf(int kind)
{
    // Kinds outside 1 to 4 give null, which both callers take as "do nothing"; kind 3 (body) maps
    // to row 2.
    if (kind < STYLE_HEAD1 || kind > STYLE_LABEL) return nullptr;
    return &kOperations[kind - STYLE_HEAD1];
}

// ASCII only: any byte outside A to Z, including the bytes of a multibyte UTF-8 character, must
// match exactly.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalIgnoringCase(const std::string& a, const std::string& b)
{
    // Different lengths never match, which also lets the loop index both strings with the same i.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}
}

TextStyleForm TextStyleForm::fromSettings(const GlobalSettings& settings, int kind)
{
    TextStyleForm form;
    const StyleOperations* op = operationsOf(kind);
    // A valid kind whose style is missing also returns the default form, with empty texts.
    const TextStyle* style = op ? settings.getStyle(kind) : nullptr;
    if (!style) return form;
    form.fontText = (settings.*op->fontName)();
    form.sizeText = std::to_string((settings.*op->size)());
    form.textRed = style->textRed;
    form.textGreen = style->textGreen;
    form.textBlue = style->textBlue;
    form.textOpacity = style->textOpacity;
    form.backgroundRed = style->backgroundRed;
    form.backgroundGreen = style->backgroundGreen;
    form.backgroundBlue = style->backgroundBlue;
    form.backgroundOpacity = style->backgroundOpacity;
    form.shadow = (settings.*op->shadow)();
    return form;
}

int TextStyleForm::findFont(const GlobalSettings& settings, const std::string& name)
{
    // The first match wins, so of two listed names that differ only in case the lower index is
    // returned.
    for (int i = 0; i < GlobalSettings::kFontCount; ++i)
        if (equalIgnoringCase(settings.fontNames[i], name)) return i;
    return -1;
}

void TextStyleForm::applyTo(GlobalSettings& settings, int kind) const
{
    const StyleOperations* op = operationsOf(kind);
    if (!op) return;
    // A selection outside the list counts as none, and the typed name is looked up instead; -1
    // from findFont leaves the current font.
    const int font =
        fontSelection >= 0 && fontSelection < GlobalSettings::kFontCount ? fontSelection : findFont(settings, fontText);
    if (font >= 0) (settings.*op->setFont)(font);
    // Same choice for the size: the selected entry's text from fontSizes when the index is in
    // range, else the typed text, and then its leading integer is read.
    const std::string& sizeSource = sizeSelection >= 0 && sizeSelection < GlobalSettings::kFontSizeCount
                                        ? settings.fontSizes[sizeSelection]
                                        : sizeText;
    const int size = readLeadingInt(sizeSource);
    // Sizes above kMaxTextSize are held to it, so a typed 300 stores 256; 0 or a negative value
    // leaves the current size.
    if (size > 0) (settings.*op->setSize)(std::min(size, kMaxTextSize));
    (settings.*op->setTextColor)(textRed, textGreen, textBlue, textOpacity);
    (settings.*op->setBackgroundColor)(backgroundRed, backgroundGreen, backgroundBlue, backgroundOpacity);
    (settings.*op->setShadow)(shadow);
}
