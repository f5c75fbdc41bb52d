/*
 * Sets a style's colours, keeping the dialog's ints and deriving the float colour the overlays
 * draw with.
 */
#include "settings/TextStyle.h"

void TextStyle::setTextColor(int r, int g, int b, int opacity)
{
    textRed = r;
    textGreen = g;
    textBlue = b;
    textOpacity = opacity;
    // Channels divide by 255 and opacity by 100, so 255, 128, 0, 50 gives about (1, 0.502, 0,
    // 0.5).
    textColor = osg::Vec4f(r / 255.0f, g / 255.0f, b / 255.0f, opacity / 100.0f);
}

void TextStyle::setBackgroundColor(int r, int g, int b, int opacity)
{
    backgroundRed = r;
    backgroundGreen = g;
    backgroundBlue = b;
    backgroundOpacity = opacity;
    backgroundColor = osg::Vec4f(r / 255.0f, g / 255.0f, b / 255.0f, opacity / 100.0f);
}
