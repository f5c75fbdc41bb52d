#pragma once
#include <osg/Vec4>

#include <string>

/** Small model files for the e2e tests, made by our own code. */
namespace e2efixtures
{
/** A 4 m cube of one unlit colour around the origin, written by extension (".osgt", ".osgb", ...):
    from inside or outside it fills the middle of the view with exactly that colour. */
bool writeColouredBox(const std::string& path, const osg::Vec4& colour);
/** `count` pseudo-random bytes (fixed seed): a file no reader can make sense of. */
bool writeRandomBytes(const std::string& path, std::size_t count);
}
