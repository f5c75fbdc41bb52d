#pragma once
#include <osg/Referenced>

/** Asks the author which content locks an exported model gets. */
class ExportOptionsPrompt : public osg::Referenced
{
public:
    /** The two locks come in as the record holds them and go out as chosen; a lock that is
        already set is offered ticked and cannot be cleared. */
    virtual void ask(bool& lockContentCreator, bool& restrictToCurrent) = 0;

protected:
    ~ExportOptionsPrompt() override = default;
};
