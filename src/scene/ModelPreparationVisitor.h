#pragma once
#include <osg/NodeVisitor>

/** Prepares a loaded model for drawing: every geometry is drawn from vertex buffer objects
    instead of display lists, which is several times faster on big meshes. */
class ModelPreparationVisitor : public osg::NodeVisitor
{
public:
    ModelPreparationVisitor();
    void apply(osg::Drawable& drawable) override;
};
