#pragma once
#include "modelinfo/ModelInfoDialog.h"

#include <wx/weakref.h>

class ModelInformationManager;

/** Behind "&Model Information": a new information window on every use while a record exists,
    else "No model is loaded!". Remembers the newest window; never destroys one (the main frame
    does). */
class ModelInfoDialogHolder
{
public:
    /** Reads the current record of `manager` (kept, not owned) at every show. */
    explicit ModelInfoDialogHolder(ModelInformationManager* manager);

    void show();
    /** Asks the newest window to close (not forced). */
    void close();

    ModelInfoDialog* getDialog() const { return dialog.get(); }

private:
    ModelInformationManager* manager;
    /** Empty once that window is destroyed. */
    wxWeakRef<ModelInfoDialog> dialog;
};
