#pragma once
#include <osg/Vec4f>

#include <string>

/** The four overlay text styles as the editing toolbars number them. */
enum TextStyleKind
{
    STYLE_HEAD1 = 1,
    STYLE_HEAD2 = 2,
    STYLE_BODY = 3,
    STYLE_LABEL = 4
};

/** The largest character size, in pixels, of an overlay text: a few letters of a title fill a
    large part of a window at that size, and every glyph of the program's fonts still fits the
    1024-texel glyph textures the text library draws from (a glyph rendered at the size, with
    the margins the library keeps around it). Larger sizes drew nothing and made the font
    library report an error on every load. Sizes typed in the styles window and sizes read with
    a stored text are held to it. */
constexpr int kMaxTextSize = 256;

/** One overlay text style. The float colours are what the overlays draw with; the ints are
    what the style dialog shows and edits. Both are kept because a style's stored opacity
    need not match its drawn alpha until the dialog first applies a colour. */
struct TextStyle
{
    std::string fontFile;
    int fontIndex = 0;
    int size = 22;
    osg::Vec4f textColor;
    osg::Vec4f backgroundColor;
    int textRed = 0;
    int textGreen = 0;
    int textBlue = 0;
    int textOpacity = 100;
    int backgroundRed = 0;
    int backgroundGreen = 0;
    int backgroundBlue = 0;
    int backgroundOpacity = 0;
    bool shadow = false;

    /** Stores the dialog's ints and derives the drawn text colour from them. */
    void setTextColor(int r, int g, int b, int opacity);
    /** Stores the dialog's ints and derives the drawn background colour from them. */
    void setBackgroundColor(int r, int g, int b, int opacity);
};
