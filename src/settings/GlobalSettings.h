#pragma once
#include "settings/TextStyle.h"
#include "settings/ViewSettingsTarget.h"

#include <osg/Vec4f>

#include <array>
#include <string>

/** The settings the whole program shares while it runs: navigation switches, the overlay
    look, eye height and flight acceleration, the four overlay text styles with the font and
    size tables, and (through the view target) the main camera's field of view and clip planes.
    A plain record: most fields are read and written directly. */
class GlobalSettings
{
public:
    static const int kFontCount = 38;
    static const int kFontSizeCount = 16;

    /** The one record; the pointer is valid from static initialisation until exit. */
    static GlobalSettings* const instance;

    /** Answers the view the settings change at the time of the call (null: none). */
    using ViewTargetQuery = ViewSettingsTarget* (*)();
    /** Sets where the view settings go; the scene controller installs it as the program starts. */
    static void setViewTargetQuery(ViewTargetQuery query);

    GlobalSettings();

    bool debugView = false;
    bool collisionEnabled = true;
    bool navigationEnabled = false;

    osg::Vec4f textColor{1.0f, 1.0f, 1.0f, 1.0f};
    osg::Vec4f backgroundColor{0.0f, 0.0f, 0.0f, 0.5f};
    osg::Vec4f highlightColor{0.6f, 0.6f, 0.4f, 0.5f};
    osg::Vec4f borderColor{0.5f, 0.5f, 0.5f, 1.0f};
    osg::Vec4f darkBorderColor{0.2f, 0.2f, 0.2f, 1.0f};

    float narrativeBarHeight = 120.0f;
    float resourceBarHeight = 180.0f;
    float eyeHeight = 1.5f;
    float flightAccelerationFactor = 6.0f;

    TextStyle header1Style;
    TextStyle header2Style;
    TextStyle bodyStyle;
    TextStyle labelStyle;

    std::array<std::string, kFontCount> fontFiles;
    std::array<std::string, kFontCount> fontNames;
    std::array<std::string, kFontSizeCount> fontSizes;

    /** Collision on unless the first entry is selected (the radio box's selection); returns the
        new value. */
    bool setCollisionFromSelection(int selection);

    double getEyeHeight() const { return eyeHeight; }
    /** Accepts a finite height above 0; returns whether it was taken. */
    bool setEyeHeight(double value);
    double getFlightAccelerationFactor() const { return flightAccelerationFactor; }
    /** Accepts a finite factor; returns whether it was taken. */
    bool setFlightAccelerationFactor(double value);

    /** The main camera's perspective values, through the scene controller. */
    double getNearClip() const;
    double getFarClip() const;
    /** Vertical, in degrees. */
    double getFieldOfView() const;
    /** Each setter keeps the other perspective values and returns whether the value was
        taken: a projection needs 0 < near < far and a field of view strictly between 0 and
        180 degrees, and a value that breaks it would leave the view unusable. */
    bool setNearClip(double value);
    bool setFarClip(double value);
    bool setFieldOfView(double value);
    /** Whether a projection with these planes works: both finite, 0 < near < far with room
        between them, and planes that read back finite from the projection matrix (a far plane
        near the double range turns the matrix into infinities). */
    static bool clipPlanesUsable(double zNear, double zFar);
    /** The level-of-detail setting has no effect. */
    void setLODScale(double value);

    /** Text style operations, one set per style. A font index outside the table is ignored. */
    std::string getHeader1FontName() const { return fontNameOf(header1Style); }
    std::string getHeader2FontName() const { return fontNameOf(header2Style); }
    std::string getBodyFontName() const { return fontNameOf(bodyStyle); }
    std::string getLabelFontName() const { return fontNameOf(labelStyle); }
    void setHeader1Font(int index) { setFont(header1Style, index); }
    void setHeader2Font(int index) { setFont(header2Style, index); }
    void setBodyFont(int index) { setFont(bodyStyle, index); }
    void setLabelFont(int index) { setFont(labelStyle, index); }
    int getHeader1Size() const { return header1Style.size; }
    int getHeader2Size() const { return header2Style.size; }
    int getBodySize() const { return bodyStyle.size; }
    int getLabelSize() const { return labelStyle.size; }
    void setHeader1Size(int size) { header1Style.size = size; }
    void setHeader2Size(int size) { header2Style.size = size; }
    void setBodySize(int size) { bodyStyle.size = size; }
    void setLabelSize(int size) { labelStyle.size = size; }
    int getHeader1TextOpacity() const { return header1Style.textOpacity; }
    int getHeader2TextOpacity() const { return header2Style.textOpacity; }
    int getBodyTextOpacity() const { return bodyStyle.textOpacity; }
    int getLabelTextOpacity() const { return labelStyle.textOpacity; }
    int getHeader1BackgroundOpacity() const { return header1Style.backgroundOpacity; }
    int getHeader2BackgroundOpacity() const { return header2Style.backgroundOpacity; }
    int getBodyBackgroundOpacity() const { return bodyStyle.backgroundOpacity; }
    int getLabelBackgroundOpacity() const { return labelStyle.backgroundOpacity; }
    bool getHeader1Shadow() const { return header1Style.shadow; }
    bool getHeader2Shadow() const { return header2Style.shadow; }
    bool getBodyShadow() const { return bodyStyle.shadow; }
    bool getLabelShadow() const { return labelStyle.shadow; }
    void setHeader1Shadow(bool value) { header1Style.shadow = value; }
    void setHeader2Shadow(bool value) { header2Style.shadow = value; }
    void setBodyShadow(bool value) { bodyStyle.shadow = value; }
    void setLabelShadow(bool value) { labelStyle.shadow = value; }
    void setHeader1TextColor(int r, int g, int b, int opacity) { header1Style.setTextColor(r, g, b, opacity); }
    void setHeader2TextColor(int r, int g, int b, int opacity) { header2Style.setTextColor(r, g, b, opacity); }
    void setBodyTextColor(int r, int g, int b, int opacity) { bodyStyle.setTextColor(r, g, b, opacity); }
    void setLabelTextColor(int r, int g, int b, int opacity) { labelStyle.setTextColor(r, g, b, opacity); }
    void setHeader1BackgroundColor(int r, int g, int b, int opacity)
    {
        header1Style.setBackgroundColor(r, g, b, opacity);
    }
    void setHeader2BackgroundColor(int r, int g, int b, int opacity)
    {
        header2Style.setBackgroundColor(r, g, b, opacity);
    }
    void setBodyBackgroundColor(int r, int g, int b, int opacity) { bodyStyle.setBackgroundColor(r, g, b, opacity); }
    void setLabelBackgroundColor(int r, int g, int b, int opacity) { labelStyle.setBackgroundColor(r, g, b, opacity); }

    /** The style of a toolbar's numbering (1 to 4), null for any other number. */
    TextStyle* getStyle(int kind);
    const TextStyle* getStyle(int kind) const { return const_cast<GlobalSettings*>(this)->getStyle(kind); }

private:
    std::string fontNameOf(const TextStyle& style) const;
    void setFont(TextStyle& style, int index);
};
