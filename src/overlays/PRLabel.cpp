/*
 * Builds kit labels drawn in the program's font, size and text colour, with the settings'
 * background and border colours per flag. The default constructor leaves all of that to the kit
 * and to a stored object's data.
 */
#include "overlays/PRLabel.h"

#include "settings/GlobalSettings.h"

const char* const PRLabel::kFont = "DroidSans.ttf";

PRLabel::PRLabel() : osgNewWidget::Label(0) {}

PRLabel::PRLabel(const std::string& text, int flags) : osgNewWidget::Label(flags)
{
    // Font and size first: every change of either lays the text out again.
    setFont(kFont);
    setFontSize(kFontSize);
    setTextColor(GlobalSettings::instance->textColor);
    setText(text);
    if (flags & osgNewWidget::WIDGET_BACKGROUND) setBgColor(GlobalSettings::instance->backgroundColor);
    if (flags & osgNewWidget::WIDGET_BORDER) setBorderColor(GlobalSettings::instance->borderColor);
    setSize(osg::Vec2f(26.0f, 26.0f));
}

PRLabel::PRLabel(const PRLabel& other, const osg::CopyOp& copyop) : osgNewWidget::Label(other, copyop) {}

// Only a label that has no text drawable yet needs the program's font, size and colour applied
// after its first text; a later text keeps what the drawable already has.
void PRLabel::setText(const std::string& text)
{
    if (_text)
    {
        osgNewWidget::Label::setText(text);
        return;
    }
    osgNewWidget::Label::setText(text);
    setFont(kFont);
    setFontSize(kFontSize);
    setTextColor(GlobalSettings::instance->textColor);
}
