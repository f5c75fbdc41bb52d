/*
 * Declares the 'p' key handler as a full osg::Object, with clone, kind-check and class-name
 * members, so it can be copied and identified like any other event handler the view holds.
 */
#pragma once
#include <osgGA/GUIEventHandler>

/** 'p' starts and stops playback; the event always goes on to the camera manipulator. */
class NarrativePlayerEventHandler : public osgGA::GUIEventHandler
{
public:
    NarrativePlayerEventHandler() = default;
    /* osg::Object and osg::Callback are named here because, as virtual bases, they are built by
       the most derived class. */
    NarrativePlayerEventHandler(const NarrativePlayerEventHandler& other, const osg::CopyOp& copyop)
        : osg::Object(other, copyop), osg::Callback(other, copyop), osgGA::GUIEventHandler(other, copyop)
    {
    }

    osg::Object* cloneType() const override { return new NarrativePlayerEventHandler; }
    osg::Object* clone(const osg::CopyOp& copyop) const override
    {
        return new NarrativePlayerEventHandler(*this, copyop);
    }
    bool isSameKindAs(const osg::Object* obj) const override
    {
        return dynamic_cast<const NarrativePlayerEventHandler*>(obj) != nullptr;
    }
    const char* libraryName() const override { return ""; }
    const char* className() const override { return "NarrativePlayerEventHandler"; }

    using osgGA::GUIEventHandler::handle;
    bool handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa, osg::Object* object,
                osg::NodeVisitor* nv) override;

protected:
    ~NarrativePlayerEventHandler() override = default;
};
