/*
 * Opens a new model information window on each show, says so when no model is loaded, and can ask
 * the newest window to close.
 */
#include "scene/ModelInfoDialogHolder.h"

#include "common/MessageDialog.h"
#include "modelinfo/ModelInformationManager.h"

ModelInfoDialogHolder::ModelInfoDialogHolder(ModelInformationManager* informationManager) : manager(informationManager)
{
}

void ModelInfoDialogHolder::show()
{
    // A null manager counts the same as a missing record.
    if (!manager || !manager->information.valid())
    {
        MessageDialog().show("No model is loaded!", MESSAGE_OK);
        return;
    }
    ModelInfoDialog* made = new ModelInfoDialog(manager);
    dialog = made;
    made->Show();
}

void ModelInfoDialogHolder::close()
{
    if (dialog) dialog->Close();
}
