/*
 * A list entry that pairs a narrative with a file name. It is an osg::Node so it can be held and
 * copied through the usual scene-graph object members. Every copy shares the same narrative
 * through its reference count, whatever the copy operation.
 */
#pragma once
#include "narratives/Narrative.h"

#include <osg/Node>

#include <string>

/** One entry of the narrative list: a narrative and the ".nar" file it came from or goes to
    (empty for narratives taken from a model). */
class NarrativeReference : public osg::Node
{
public:
    NarrativeReference() = default;
    /* The file name may be empty for a narrative taken from a model. */
    NarrativeReference(const std::string& filename, Narrative* narrative) : _filename(filename), _narrative(narrative)
    {
    }
    NarrativeReference(const NarrativeReference& other, const osg::CopyOp& copyop = osg::CopyOp::SHALLOW_COPY)
        : osg::Node(other, copyop), _filename(other._filename), _narrative(other._narrative)
    {
    }

    /* The new entry has an empty file name and no narrative. */
    osg::Object* cloneType() const override { return new NarrativeReference; }
    osg::Object* clone(const osg::CopyOp& copyop) const override { return new NarrativeReference(*this, copyop); }
    bool isSameKindAs(const osg::Object* obj) const override
    {
        return dynamic_cast<const NarrativeReference*>(obj) != nullptr;
    }
    const char* libraryName() const override { return ""; }
    const char* className() const override { return "NarrativeReference"; }

    const std::string& getFilename() const { return _filename; }
    void setFilename(const std::string& filename) { _filename = filename; }
    Narrative* getNarrative() const { return _narrative.get(); }
    /* Replacing the narrative releases this entry's hold on the old one. */
    void setNarrative(Narrative* narrative) { _narrative = narrative; }

protected:
    ~NarrativeReference() override = default;

private:
    std::string _filename;
    /* Keeps the narrative alive for as long as this entry holds it. */
    osg::ref_ptr<Narrative> _narrative;
};
