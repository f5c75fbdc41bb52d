#pragma once

#include "widgets/Canvas.h"

/** A kit canvas in the program's look (the settings' background and border colours). */
class PRCanvas : public osgNewWidget::Canvas
{
public:
    explicit PRCanvas(int flags);
    PRCanvas(const PRCanvas& other, const osg::CopyOp& copyop = osg::CopyOp::SHALLOW_COPY);

    /** Flags 0 and no colours: a stored object brings its own geometry and children. */
    osg::Object* cloneType() const override { return new PRCanvas(0); }
    osg::Object* clone(const osg::CopyOp& copyop) const override { return new PRCanvas(*this, copyop); }
    bool isSameKindAs(const osg::Object* obj) const override { return dynamic_cast<const PRCanvas*>(obj) != nullptr; }
    const char* libraryName() const override { return ""; }
    const char* className() const override { return "PRCanvas"; }

protected:
    ~PRCanvas() override = default;
};
