/*
 * A scene-graph node that carries only the seconds of the camera move to the next narrative node,
 * plus the clone and class-name overrides that OSG copying and serializer lookup use.
 */
#pragma once
#include <osg/Node>

/** The timed camera move from one narrative node to the next. */
class NarrativeTransition : public osg::Node
{
public:
    NarrativeTransition() = default;
    NarrativeTransition(const NarrativeTransition& other, const osg::CopyOp& copyop = osg::CopyOp::SHALLOW_COPY)
        : osg::Node(other, copyop), _duration(other._duration)
    {
    }

    osg::Object* cloneType() const override { return new NarrativeTransition; }
    osg::Object* clone(const osg::CopyOp& copyop) const override { return new NarrativeTransition(*this, copyop); }
    bool isSameKindAs(const osg::Object* obj) const override
    {
        return dynamic_cast<const NarrativeTransition*>(obj) != nullptr;
    }
    const char* libraryName() const override { return ""; }
    const char* className() const override { return "NarrativeTransition"; }

    /** Seconds the camera takes to the next node. */
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

protected:
    /* Protected, as for osg::Referenced types: an instance ends when its last ref_ptr lets go. */
    ~NarrativeTransition() override = default;

private:
    /* The same 4 seconds serves as the stored default and as the repair for a non-finite duration
       read from a file. */
    float _duration = 4.0f;
};
