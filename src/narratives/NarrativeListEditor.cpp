#include "narratives/NarrativeListEditor.h"

#include "narratives/NarrativeExportOptionDialog.h"
#include "narratives/NarrativeManager.h"

#include "common/FileNameHelpers.h"
#include "common/GenericFileDialog.h"
#include "common/MessageDialog.h"

namespace
{
const char* const kNarrativeWildcard = "Narrative files (*.nar)|*.nar|All files (*.*)|*.*";
}

NarrativeListEditor::NarrativeListEditor(NarrativeManager* manager) : _manager(manager), _list(new NarrativeList) {}

NarrativeListEditor::~NarrativeListEditor() = default;

void NarrativeListEditor::clearList()
{
    _list->clear();
    rebuildCards();
}

void NarrativeListEditor::addReference(NarrativeReference* entry)
{
    _list->append(entry);
    rebuildCards();
}

void NarrativeListEditor::selectIndex(int i) { _list->setCurrentIndex(i); }

void NarrativeListEditor::rebuildCards() {}

std::string NarrativeListEditor::chooseExportPath()
{
    GenericFileDialog dialog;
    dialog.create(kNarrativeWildcard, FILE_DIALOG_SAVE);
    if (!dialog.show()) return std::string();
    return ensureExtension(dialog.path, "nar");
}

void NarrativeListEditor::exportNarrative()
{
    NarrativeReference* current = _list->getCurrent();
    if (!current || !current->getNarrative())
    {
        MessageDialog().show("Please select a narrative from the narrative list first.", MESSAGE_OK);
        return;
    }
    std::string path = chooseExportPath();
    if (path.empty()) return;
    path = ensureExtension(path, "nar");
    osg::ref_ptr<NarrativeReference> file = new NarrativeReference(path, current->getNarrative());
    if (!file->getNarrative()->getLock() && NarrativeExportOptionDialog::askLock()) file->getNarrative()->setLock(true);
    _manager->saveNarrativeFile(file.get());
    rebuildCards();
}

void NarrativeListEditor::importNarrative()
{
    GenericFileDialog dialog;
    dialog.create(kNarrativeWildcard, FILE_DIALOG_LOAD);
    if (!dialog.show()) return;
    // The chosen file is read as it is: "tour" given an extension would be another file.
    osg::ref_ptr<NarrativeReference> file = new NarrativeReference(dialog.path, nullptr);
    _manager->loadNarrativeFile(file.get());
    if (file->getNarrative()) addReference(file.get());
}
