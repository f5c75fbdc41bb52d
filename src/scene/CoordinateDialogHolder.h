#pragma once
#include "settings/CCoordinateDialog.h"

#include <wx/weakref.h>

/** Makes a new current-coordinate window on every use, with the eye position of that moment;
    the older windows stay as the user left them. */
class CoordinateDialogHolder
{
public:
    void show();
    /** The newest window. */
    CCoordinateDialog* getDialog() const { return dialog; }

private:
    wxWeakRef<CCoordinateDialog> dialog;
};
