#pragma once

#include "widgets/Widget.h"

/** A kit widget in the program's look: the default background and border colours of the
    global settings, read when the widget is made. */
class PRWidget : public osgNewWidget::Widget
{
public:
    /** With WIDGET_BACKGROUND the settings' background colour, with WIDGET_BORDER their border
        colour. */
    explicit PRWidget(int flags);
    PRWidget(const PRWidget& other, const osg::CopyOp& copyop = osg::CopyOp::SHALLOW_COPY);

    /** Flags 0 and no colours: a stored object brings its own geometry. */
    osg::Object* cloneType() const override { return new PRWidget(0); }
    osg::Object* clone(const osg::CopyOp& copyop) const override { return new PRWidget(*this, copyop); }
    bool isSameKindAs(const osg::Object* obj) const override { return dynamic_cast<const PRWidget*>(obj) != nullptr; }
    const char* libraryName() const override { return ""; }
    const char* className() const override { return "PRWidget"; }

protected:
    ~PRWidget() override = default;
};
