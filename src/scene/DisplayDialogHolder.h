#pragma once
#include "overlays/DisplayDialog.h"

#include <wx/weakref.h>

/** Makes the overlay styles window once, refills it from the settings before every showing
    (edits left without OK are replaced) and shows it modeless. */
class DisplayDialogHolder
{
public:
    void show();
    /** Copies the four styles into the window's controls; nothing while there is no window. */
    void fillDialog();
    DisplayDialog* getDialog() const { return dialog; }

private:
    wxWeakRef<DisplayDialog> dialog;
};
