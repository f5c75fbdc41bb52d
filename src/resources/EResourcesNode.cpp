/*
 * Implements the resource node's copy, its comparison and the setting of its view, which also
 * moves the node's stored position.
 */
#include "resources/EResourcesNode.h"

EResourcesNode::EResourcesNode() = default;

// osg::Group copies the children as copyop says, each listed field is copied as a value, and
// _insideRange is set to false rather than taken from other.
EResourcesNode::EResourcesNode(const EResourcesNode& other, const osg::CopyOp& copyop)
    : osg::Group(other, copyop), _name(other._name), _type(other._type), _path(other._path),
      _description(other._description), _author(other._author), _global(other._global), _reposition(other._reposition),
      _autoLaunch(other._autoLaunch), _copyRight(other._copyRight), _localRange(other._localRange),
      _erType(other._erType), _position(other._position), _category(other._category), _viewMatrix(other._viewMatrix),
      _insideRange(false)
{
}

bool EResourcesNode::operator==(const EResourcesNode& other) const
{
    // _author, _copyRight, _viewMatrix and _position are left out, so two resources with the same
    // texts and flags compare equal even at different views.
    return _name == other._name && _type == other._type && _path == other._path && _description == other._description &&
           _global == other._global && _reposition == other._reposition && _autoLaunch == other._autoLaunch &&
           _localRange == other._localRange && _erType == other._erType && _category == other._category;
}

void EResourcesNode::setViewMatrix(const osg::Matrixd& matrix)
{
    _viewMatrix = matrix;
    // Only the translation is kept. For example, a view at x = 1000000000.5 becomes a float
    // position that loses the .5.
    const osg::Vec3d t = matrix.getTrans();
    _position.set(static_cast<float>(t.x()), static_cast<float>(t.y()), static_cast<float>(t.z()));
}
