#pragma once
#include "narratives/NarrativeList.h"

#include <osg/ref_ptr>

#include <string>

class NarrativeManager;

/** The list bar: the program's one narrative list, the commands that change it (create, delete,
    import, export) and the bar across the top of the view that shows it as cards. */
class NarrativeListEditor
{
public:
    explicit NarrativeListEditor(NarrativeManager* manager);
    ~NarrativeListEditor();
    NarrativeListEditor(const NarrativeListEditor&) = delete;
    NarrativeListEditor& operator=(const NarrativeListEditor&) = delete;

    NarrativeList& getList() { return *_list; }
    const NarrativeList& getList() const { return *_list; }

    /** Empties the list and the cards. */
    void clearList();
    /** Appends the entry (it becomes current) and rebuilds the cards. */
    void addReference(NarrativeReference* entry);
    /** Makes card i the current one. */
    void selectIndex(int i);
    /** Makes the cards anew from the list. */
    void rebuildCards();

    /** "&Export Narrative...": writes the current entry's narrative to a chosen ".nar" file. */
    void exportNarrative();
    /** "&Import Narrative...": reads a chosen ".nar" file into a new entry. */
    void importNarrative();
    /** The save-file dialog's path with "nar" made its extension when it has none; "" on Cancel. */
    std::string chooseExportPath();

    bool isAttached() const { return _attached; }
    bool isShown() const { return _shown; }
    void showBar() { _shown = true; }
    void hideBar() { _shown = false; }
    void showToggle() {}
    void hideToggle() {}
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    void setPlayingColours(bool playing) { _playingColours = playing; }

private:
    NarrativeManager* _manager;
    osg::ref_ptr<NarrativeList> _list;
    bool _attached = false;
    bool _shown = true;
    bool _enabled = true;
    bool _playingColours = false;
};
