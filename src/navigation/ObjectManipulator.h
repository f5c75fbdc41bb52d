#pragma once
#include <osgGA/TerrainManipulator>

/** Object orbit mode: orbit, pan and zoom around the model with the mouse as the library's
    terrain manipulator does, with 'r' for home (Space does nothing here) and no part in the
    program's collision, gravity or Space switch. */
class ObjectManipulator : public osgGA::TerrainManipulator
{
public:
    ObjectManipulator();

    bool handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa) override;
    void init(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa) override;
    /** The library's home, safe for a model whose bound gives no size. */
    void computeHomePosition(const osg::Camera* camera = nullptr, bool useBoundingBox = false) override;

protected:
    ~ObjectManipulator() override = default;

    bool handleKeyDown(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa) override;
};
