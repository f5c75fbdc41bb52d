// Stored form of the program's styled widgets: wrappers of their own names with no
// properties beyond the kit's, so that a stored widget reads back as the same class.

#include "overlays/PRCanvas.h"
#include "overlays/PRLabel.h"
#include "overlays/PRWidget.h"

#include <osgDB/ObjectWrapper>

// Each wrapper in its own namespace: the macro declares the class it wraps as MyClass.
namespace prcanvas_wrapper
{
REGISTER_OBJECT_WRAPPER2(PRCanvas, new PRCanvas(0), PRCanvas, "::PRCanvas",
                         "osg::Object osg::Node osg::Geode osgNewWidget::Widget osgNewWidget::Canvas ::PRCanvas")
{
}
} // namespace prcanvas_wrapper

namespace prlabel_wrapper
{
REGISTER_OBJECT_WRAPPER2(PRLabel, new PRLabel(), PRLabel, "::PRLabel",
                         "osg::Object osg::Node osg::Geode osgNewWidget::Widget osgNewWidget::Label ::PRLabel")
{
}
} // namespace prlabel_wrapper

namespace prwidget_wrapper
{
REGISTER_OBJECT_WRAPPER2(PRWidget, new PRWidget(0), PRWidget, "::PRWidget",
                         "osg::Object osg::Node osg::Geode osgNewWidget::Widget ::PRWidget")
{
}
} // namespace prwidget_wrapper
