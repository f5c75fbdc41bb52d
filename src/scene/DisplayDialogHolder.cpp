/*
 * Keeps one styles window and refills its controls from the global settings before each showing.
 */
#include "scene/DisplayDialogHolder.h"

#include "settings/GlobalSettings.h"
#include "settings/TextStyle.h"

void DisplayDialogHolder::show()
{
    if (!dialog) dialog = new DisplayDialog;
    fillDialog();
    dialog->Show();
}

void DisplayDialogHolder::fillDialog()
{
    DisplayDialog* window = dialog;
    if (!window) return;
    // Form slot i takes the style STYLE_HEAD1 + i.
    for (int i = 0; i < DisplayDialog::kStyleCount; ++i)
        window->setForm(i, TextStyleForm::fromSettings(*GlobalSettings::instance, STYLE_HEAD1 + i));
}
