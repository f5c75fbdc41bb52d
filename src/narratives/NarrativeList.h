#pragma once
#include "narratives/NarrativeReference.h"

#include <osg/Referenced>

#include <vector>

/** The narratives the list bar shows, and which of them is current (-1 = none). */
class NarrativeList : public osg::Referenced
{
public:
    typedef std::vector<osg::ref_ptr<NarrativeReference>> EntryList;

    /** Adds at the end and makes the new entry current. */
    void append(NarrativeReference* entry);
    /** Removes entry i; the entry now at i, or else the new last one, becomes current. */
    void removeAt(int i);
    void clear();

    /** The current entry, or null when none is. */
    NarrativeReference* getCurrent() const;
    int getCurrentIndex() const { return _current; }
    /** Makes entry i current (-1 for none); an index outside the list is ignored. */
    void setCurrentIndex(int i);

    /** The index of `entry` (by identity), -1 when it is not listed. */
    int indexOf(const NarrativeReference* entry) const;

    int size() const { return static_cast<int>(_entries.size()); }
    NarrativeReference* at(int i) const { return _entries[i].get(); }
    const EntryList& getEntries() const { return _entries; }

protected:
    ~NarrativeList() override = default;

private:
    int _current = -1;
    EntryList _entries;
};
