#include "app/DialogExportOptionsPrompt.h"

#include "app/MainFrame.h"
#include "modelinfo/PeramExportOptionDialog.h"

void DialogExportOptionsPrompt::ask(bool& lockContentCreator, bool& restrictToCurrent)
{
    PeramExportOptionDialog dialog(MainFrame::instance, lockContentCreator, restrictToCurrent);
    dialog.run();
    // A box that was disabled because its lock is set still reads as ticked.
    lockContentCreator = lockContentCreator || dialog.getLockContentCreator();
    restrictToCurrent = restrictToCurrent || dialog.getRestrictToCurrent();
}
