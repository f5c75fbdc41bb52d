/*
 * Shows one about window, and makes a new one once the old is destroyed.
 */
#include "scene/AboutDialogHolder.h"

void AboutDialogHolder::show()
{
    if (!dialog) dialog = new AboutPeramDialog;
    dialog->Show();
}
