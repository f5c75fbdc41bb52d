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
/** Two 4 m cubes of one unlit colour each around the origin, the `early` one in a group named
    "T: 1 5" and the `late` one in a group named "T: 3 9", written by extension. */
bool writeTimeTaggedBoxes(const std::string& path, const osg::Vec4& early, const osg::Vec4& late);
/** A picture that changes by itself: an `osg::Sequence` showing a 4 m cube of the `first`
    colour and one of the `second` in turn, each for `seconds`, over and over, 10 m left of a
    grey one that stays (so that the changing cube stands aside from the middle of the view,
    where dialogs open). Every frame the program renders may show the other cube. */
bool writeBlinkingBox(const std::string& path, const osg::Vec4& first, const osg::Vec4& second, double seconds);
/** `count` pseudo-random bytes (fixed seed): a file no reader can make sense of. */
bool writeRandomBytes(const std::string& path, std::size_t count);
}
