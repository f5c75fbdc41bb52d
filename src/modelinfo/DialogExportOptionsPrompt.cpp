#include "modelinfo/DialogExportOptionsPrompt.h"

#include "app/MainFrame.h"
#include "common/DialogScript.h"
#include "modelinfo/PeramExportOptionDialog.h"

#include <wx/app.h>

void DialogExportOptionsPrompt::ask(bool& lockContentCreator, bool& restrictToCurrent)
{
    // Scripted runs without a toolkit (tests with no display) cannot build the form: the
    // answer alone counts, as if OK had been pressed on the boxes as they were.
    if (DialogScript* script = DialogScript::active())
        if (!wxTheApp)
        {
            script->take({"form", "Export Options", 0});
            return;
        }
    PeramExportOptionDialog dialog(MainFrame::instance, lockContentCreator, restrictToCurrent);
    dialog.run();
    // A box that was disabled because its lock is set still reads as ticked.
    lockContentCreator = lockContentCreator || dialog.getLockContentCreator();
    restrictToCurrent = restrictToCurrent || dialog.getRestrictToCurrent();
}
