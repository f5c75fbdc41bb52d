#pragma once
#include "settings/AboutPeramDialog.h"

#include <wx/weakref.h>

/** Makes the about window once and shows it, modeless, on every use. */
class AboutDialogHolder
{
public:
    void show();
    AboutPeramDialog* getDialog() const { return dialog; }

private:
    wxWeakRef<AboutPeramDialog> dialog;
};
