#pragma once

#include "widgets/Label.h"

#include <string>

/** A kit label in the program's look: white "DroidSans.ttf" 16 text, the settings' background
    and border colours, 26 x 26 until sized. */
class PRLabel : public osgNewWidget::Label
{
public:
    /** What a reader fills: flags 0, no colours, the kit label's default font and size and an
        empty text (a stored object brings its own geometry and text). */
    PRLabel();
    PRLabel(const std::string& text, int flags);
    PRLabel(const PRLabel& other, const osg::CopyOp& copyop = osg::CopyOp::SHALLOW_COPY);

    osg::Object* cloneType() const override { return new PRLabel(); }
    osg::Object* clone(const osg::CopyOp& copyop) const override { return new PRLabel(*this, copyop); }
    bool isSameKindAs(const osg::Object* obj) const override { return dynamic_cast<const PRLabel*>(obj) != nullptr; }
    const char* libraryName() const override { return ""; }
    const char* className() const override { return "PRLabel"; }

    /** A label without a text drawable gets one in the program's font, size and colour. */
    void setText(const std::string& text) override;

    /** The font every program label is drawn in. */
    static const char* const kFont;
    static const int kFontSize = 16;

protected:
    ~PRLabel() override = default;
};
