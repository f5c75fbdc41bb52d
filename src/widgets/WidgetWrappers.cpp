// Stored form of the widget kit: the wrappers under which widgets are written into model,
// narrative and resource streams. Names, order, types and defaults are a file format.
//
// Our serializers (common/PeramSerializers.h) call a setter only where the stored value
// differs from the default, so an object otherwise keeps what its construction gave it.

#include "common/PeramSerializers.h"
#include "widgets/Canvas.h"
#include "widgets/Label.h"
#include "widgets/Widget.h"

#include <osgDB/ObjectWrapper>

namespace
{

using osgNewWidget::Canvas;
using osgNewWidget::Label;
using osgNewWidget::Widget;

// Builds a named-enum serializer: each pair maps the string that appears in the stream to its
// enumerator, so those strings are part of the file format and must not be renamed; the caller
// hands the result to addSerializer together with RW_ENUM.
template <typename C, typename E>
osgDB::BaseSerializer* makeEnumSerializer(const char* name, E def, E (C::*getter)() const, void (C::*setter)(E),
                                          std::initializer_list<std::pair<const char*, E>> values)
{
    auto* serializer = new peram::EnumSerializer<C, E, void>(name, def, getter, setter);
    for (const auto& value : values) serializer->add(value.first, value.second);
    return serializer;
}

} // namespace

// Each wrapper in its own namespace: the macro declares the class it wraps as MyClass.
namespace widget_wrapper
{
// The association chain runs from osg::Object down, so the Geode's own serializers, its drawable
// list among them, are read and written before every property below; the prototype Widget(0)
// supplies the values a stored widget keeps where the stream holds the default.
REGISTER_OBJECT_WRAPPER(osgNewWidget_Widget, new osgNewWidget::Widget(0), osgNewWidget::Widget,
                        "osg::Object osg::Node osg::Geode osgNewWidget::Widget")
{
    // A widget stored at (0, 0) keeps its constructed position on reading, since the setter is
    // skipped for the default.
    PERAM_ADD_VEC2F_SERIALIZER(Position, osg::Vec2f(0.0f, 0.0f));
    PERAM_ADD_VEC2F_SERIALIZER(Size, osg::Vec2f(0.0f, 0.0f));
    // Goes through the stored-geometry accessors, not the widget's ordinary ones; a null default
    // means a missing background geometry is never set on reading.
    wrapper->addSerializer(new peram::ObjectSerializer<Widget, osg::Geometry>(
                               "BgGeometry", nullptr, &Widget::getStoredBgGeometry, &Widget::setStoredBgGeometry),
                           osgDB::BaseSerializer::RW_OBJECT);
    wrapper->addSerializer(new peram::ObjectSerializer<Widget, osg::Geometry>("BorderGeometry", nullptr,
                                                                              &Widget::getStoredBorderGeometry,
                                                                              &Widget::setStoredBorderGeometry),
                           osgDB::BaseSerializer::RW_OBJECT);
    // The depth step among widgets of one canvas; 0 is the unshifted depth.
    PERAM_ADD_INT_SERIALIZER(ZOffset, 0);
    PERAM_ADD_VEC2F_SERIALIZER(ParentOffset, osg::Vec2f(0.0f, 0.0f));
    // Unknown or absent names leave the constructed edge, ANCHOR_L for the horizontal anchor.
    wrapper->addSerializer(makeEnumSerializer<Widget, osgNewWidget::AnchorHEdge>(
                               "AnchorHEdge", osgNewWidget::ANCHOR_L, &Widget::getAnchorHEdge, &Widget::setAnchorHEdge,
                               {{"ANCHOR_L", osgNewWidget::ANCHOR_L},
                                {"ANCHOR_LR", osgNewWidget::ANCHOR_LR},
                                {"ANCHOR_R", osgNewWidget::ANCHOR_R}}),
                           osgDB::BaseSerializer::RW_ENUM);
    // Same scheme for the vertical edge, ANCHOR_B by default.
    wrapper->addSerializer(makeEnumSerializer<Widget, osgNewWidget::AnchorVEdge>(
                               "AnchorVEdge", osgNewWidget::ANCHOR_B, &Widget::getAnchorVEdge, &Widget::setAnchorVEdge,
                               {{"ANCHOR_B", osgNewWidget::ANCHOR_B},
                                {"ANCHOR_BT", osgNewWidget::ANCHOR_BT},
                                {"ANCHOR_T", osgNewWidget::ANCHOR_T}}),
                           osgDB::BaseSerializer::RW_ENUM);
    PERAM_ADD_VEC2F_SERIALIZER(AnchorValue, osg::Vec2f(0.0f, 0.0f));
}
} // namespace widget_wrapper

namespace canvas_wrapper
{
// A canvas carries every widget property through the chain, then its group.
REGISTER_OBJECT_WRAPPER(osgNewWidget_Canvas, new osgNewWidget::Canvas(0), osgNewWidget::Canvas,
                        "osg::Object osg::Node osg::Geode osgNewWidget::Widget osgNewWidget::Canvas")
{
    // The group is the node the manager hangs under the head-up camera for the root canvas; it is
    // stored as a whole object.
    wrapper->addSerializer(
        new peram::ObjectSerializer<Canvas, osg::Group>("Group", nullptr, &Canvas::getGroup, &Canvas::setGroup),
        osgDB::BaseSerializer::RW_OBJECT);
}
} // namespace canvas_wrapper

namespace label_wrapper
{
REGISTER_OBJECT_WRAPPER(osgNewWidget_Label, new osgNewWidget::Label(0), osgNewWidget::Label,
                        "osg::Object osg::Node osg::Geode osgNewWidget::Widget osgNewWidget::Label")
{
    // The text object's own characters pass through the TextBase "Text" serializer that
    // installWidgetStreamHooks replaces, so non-Latin-1 labels read back.
    wrapper->addSerializer(new peram::ObjectSerializer<Label, osgText::Text>("Text", nullptr, &Label::getStoredText,
                                                                             &Label::setTextObject),
                           osgDB::BaseSerializer::RW_OBJECT);
}
} // namespace label_wrapper
