/*
 * Keeps the listed narrative references in order with a current index that stays within -1 ..
 * size() - 1 after every append, removal and clear.
 */
#include "narratives/NarrativeList.h"

void NarrativeList::append(NarrativeReference* entry)
{
    _entries.push_back(entry);
    _current = size() - 1;
}

void NarrativeList::removeAt(int i)
{
    if (i < 0 || i >= size()) return;
    _entries.erase(_entries.begin() + i);
    // Removing entry 2 of three leaves two entries, so entry 1 becomes current; removing the only
    // entry gives -1.
    _current = i < size() ? i : size() - 1;
}

void NarrativeList::clear()
{
    _entries.clear();
    _current = -1;
}

NarrativeReference* NarrativeList::getCurrent() const
{
    if (_current < 0 || _current >= size()) return nullptr;
    return _entries[_current].get();
}

void NarrativeList::setCurrentIndex(int i)
{
    if (i >= -1 && i < size()) _current = i;
}

int NarrativeList::indexOf(const NarrativeReference* entry) const
{
    for (int i = 0; i < size(); ++i)
        if (_entries[i].get() == entry) return i;
    return -1;
}
