#include "resources/EResourcesViews.h"

namespace eresourcesviews
{
osg::ref_ptr<PRLabel> makeLabel(const std::string& text)
{
    return new PRLabel(text, osgNewWidget::WIDGET_BACKGROUND | osgNewWidget::WIDGET_BORDER);
}

osg::ref_ptr<PRLabel> makeButton(const std::string& text)
{
    osg::ref_ptr<PRLabel> button = makeLabel(text);
    button->setSize(osg::Vec2f(90, 90));
    button->setPosition(osg::Vec2f(0, 0));
    return button;
}

std::string labelText(const EResourcesList& source, std::size_t i)
{
    return i < source.labels.size() && source.labels[i].valid() ? source.labels[i]->getText() : std::string();
}
} // namespace eresourcesviews
