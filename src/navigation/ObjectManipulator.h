#pragma once
#include <osgGA/TerrainManipulator>

/** Object orbit mode. */
class ObjectManipulator : public osgGA::TerrainManipulator
{
public:
    ObjectManipulator() = default;
};
