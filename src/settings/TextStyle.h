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
