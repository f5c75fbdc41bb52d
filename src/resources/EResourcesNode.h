#pragma once
#include "resources/erCategory.h"

#include <osg/Group>
#include <osg/Matrixd>
#include <osg/NodeVisitor>
#include <osg/Vec3f>

#include <string>

/** One embedded resource: a file, a web link or a note tied to a view of the model, listed
    everywhere (global) or near its view (local). It has no children of its own. */
class EResourcesNode : public osg::Group
{
public:
    enum Kind
    {
        KIND_FILE = 0,
        KIND_LINK = 1,
        KIND_NOTE = 2
    };

    EResourcesNode();
    /** Takes every stored field, the position and the category; the copy starts outside its zone. */
    EResourcesNode(const EResourcesNode& other, const osg::CopyOp& copyop = osg::CopyOp::SHALLOW_COPY);

    osg::Object* cloneType() const override { return new EResourcesNode; }
    osg::Object* clone(const osg::CopyOp& copyop) const override { return new EResourcesNode(*this, copyop); }
    bool isSameKindAs(const osg::Object* obj) const override
    {
        return dynamic_cast<const EResourcesNode*>(obj) != nullptr;
    }
    /** Empty, so the stored class name is "::EResourcesNode". */
    const char* libraryName() const override { return ""; }
    const char* className() const override { return "EResourcesNode"; }
    void accept(osg::NodeVisitor& nv) override
    {
        if (nv.validNodeMask(*this))
        {
            nv.pushOntoNodePath(this);
            nv.apply(static_cast<osg::Group&>(*this));
            nv.popFromNodePath();
        }
    }

    /** Same resource as far as the bar is concerned: author, licence and view are not compared. */
    bool operator==(const EResourcesNode& other) const;
    bool operator!=(const EResourcesNode& other) const { return !(*this == other); }

    /** Stores the view and takes its translation, narrowed to floats, as the position. */
    void setViewMatrix(const osg::Matrixd& matrix);
    const osg::Matrixd& getViewMatrix() const { return _viewMatrix; }
    const osg::Vec3f& getPosition() const { return _position; }

    const std::string& getResourceName() const { return _name; }
    void setResourceName(const std::string& value) { _name = value; }
    const std::string& getResourceType() const { return _type; }
    void setResourceType(const std::string& value) { _type = value; }
    const std::string& getResourcePath() const { return _path; }
    void setResourcePath(const std::string& value) { _path = value; }
    const std::string& getResourceDiscription() const { return _description; }
    void setResourceDiscription(const std::string& value) { _description = value; }
    const std::string& getAuthor() const { return _author; }
    void setAuthor(const std::string& value) { _author = value; }
    /** 0 global (always listed), 1 local (listed and activated near its view). */
    int getGlobal() const { return _global; }
    void setGlobal(int value) { _global = value; }
    /** 0 means on: opening flies the camera to the view first. */
    int getReposition() const { return _reposition; }
    void setReposition(int value) { _reposition = value; }
    /** 0 means on: the resource opens by itself when the viewer enters its zone. */
    int getAutoLaunch() const { return _autoLaunch; }
    void setAutoLaunch(int value) { _autoLaunch = value; }
    int getCopyRight() const { return _copyRight; }
    void setCopyRight(int value) { _copyRight = value; }
    float getLocalRange() const { return _localRange; }
    void setLocalRange(float value) { _localRange = value; }
    /** One of Kind; a stored value outside it opens nothing. */
    int getErType() const { return _erType; }
    void setErType(int value) { _erType = value; }

    const erCategory& getCategory() const { return _category; }
    void setCategory(const erCategory& value) { _category = value; }
    const std::string& getCategoryName() const { return _category.name; }
    void setCategoryName(const std::string& value) { _category.name = value; }
    unsigned int getRed() const { return _category.red; }
    void setRed(unsigned int value) { _category.red = static_cast<std::uint8_t>(value & 0xffu); }
    unsigned int getGreen() const { return _category.green; }
    void setGreen(unsigned int value) { _category.green = static_cast<std::uint8_t>(value & 0xffu); }
    unsigned int getBlue() const { return _category.blue; }
    void setBlue(unsigned int value) { _category.blue = static_cast<std::uint8_t>(value & 0xffu); }

    /** Whether the viewer was inside the zone at the last activation pass. */
    bool getInsideRange() const { return _insideRange; }
    void setInsideRange(bool value) { _insideRange = value; }

protected:
    ~EResourcesNode() override = default;

private:
    std::string _name = "default";
    std::string _type = "default";
    std::string _path;
    std::string _description = "default";
    std::string _author;
    int _global = 1;
    int _reposition = 1;
    int _autoLaunch = 1;
    int _copyRight = 0;
    float _localRange = 10.0f;
    int _erType = KIND_FILE;
    osg::Vec3f _position;
    erCategory _category;
    osg::Matrixd _viewMatrix;
    bool _insideRange = false;
};
