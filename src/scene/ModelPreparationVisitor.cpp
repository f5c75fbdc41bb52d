#include "scene/ModelPreparationVisitor.h"

#include <osg/Geometry>

ModelPreparationVisitor::ModelPreparationVisitor() : osg::NodeVisitor(osg::NodeVisitor::TRAVERSE_ALL_CHILDREN)
{
    setNodeMaskOverride(~0u);
}

void ModelPreparationVisitor::apply(osg::Drawable& drawable)
{
    if (osg::Geometry* geometry = drawable.asGeometry())
    {
        geometry->setUseDisplayList(false);
        geometry->setUseVertexBufferObjects(true);
    }
}
