#pragma once
#include <string>

class GlobalSettings;

/** One overlay text style as the style window shows it: the font and size boxes' texts and
    selected entries, the colours (0 to 255), the opacities (0 to 100) and the shadow switch. */
struct TextStyleForm
{
    /** A box's selected entry, or -1 when none counts as selected. */
    int fontSelection = -1;
    std::string fontText;
    int sizeSelection = -1;
    std::string sizeText;
    int textRed = 0, textGreen = 0, textBlue = 0, textOpacity = 100;
    int backgroundRed = 0, backgroundGreen = 0, backgroundBlue = 0, backgroundOpacity = 100;
    bool shadow = false;

    /** The style `kind` (`TextStyleKind`, 1 to 4) of `settings`, as the window shows it: the
        font's name and the size as texts, nothing selected. */
    static TextStyleForm fromSettings(const GlobalSettings& settings, int kind);

    /** Stores the form in the style `kind` through that style's setters. The font is the
        selected entry, else the listed name that equals the text without regard to case; an
        unlisted name leaves the font. The size is the selected entry's number, else the text's
        leading integer, and is taken only above 0. The colours always are, so the drawn
        background alpha becomes the opacity / 100. Nothing happens for another kind. */
    void applyTo(GlobalSettings& settings, int kind) const;

    /** The index of the listed font named `name` without regard to (ASCII) case, or -1. */
    static int findFont(const GlobalSettings& settings, const std::string& name);
};
