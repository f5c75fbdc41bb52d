#pragma once
#include <osg/Vec4>

#include <string>

/** Small model files for the e2e tests, made by our own code. */
namespace e2efixtures
{
/** A 4 m cube (or one of another edge length) of one unlit colour around the origin, written by
    extension (".osgt", ".osgb", ...): from inside or outside it fills the middle of the view
    with exactly that colour. */
bool writeColouredBox(const std::string& path, const osg::Vec4& colour, float size = 4.0f);
/** The same 4 m cube with back faces culled: its faces show `outside` from outside and `inside`
    from within, so a picture tells which side of a face the eye is on. */
bool writeTwoSidedBox(const std::string& path, const osg::Vec4& outside, const osg::Vec4& inside);
/** Two unlit walls across the y axis, both facing -y: a 6 m square `front` one at y = 0 and a
    16 m by 12 m `back` one `gap` metres behind it, both centred on the y axis. */
bool writeWallBeforeWall(const std::string& path, const osg::Vec4& front, const osg::Vec4& back, float gap);
/** `count` pseudo-random bytes (fixed seed): a file no reader can make sense of. */
bool writeRandomBytes(const std::string& path, std::size_t count);
}
