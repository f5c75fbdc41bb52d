#pragma once
#include "settings/AdvancedSettingsOpener.h"
#include "settings/SettingsAdvancedDialog.h"
#include "settings/SettingsGeneralDialog.h"

#include <wx/weakref.h>

/** Makes the navigation settings window and its advanced window once each, on first use,
    refills the first before every showing and shows it modeless, the second modally. The
    windows belong to the main frame: the holder never destroys them, and forgets one that the
    toolkit destroyed. */
class SettingsDialogHolder : public AdvancedSettingsOpener
{
public:
    /** "&Navigation Settings": makes the window when needed, refills it and shows it (a window
        already shown is refilled where it is). */
    void showGeneral();
    /** Writes the field of view, eye height, clip planes and flight factor into their fields,
        six significant digits; "LOD Scale: " keeps what was typed. Nothing while there is no
        window. */
    void fillGeneralDialog();
    void showAdvanced() override;

    SettingsGeneralDialog* getGeneralDialog() const { return generalDialog; }
    SettingsAdvancedDialog* getAdvancedDialog() const { return advancedDialog; }

private:
    wxWeakRef<SettingsGeneralDialog> generalDialog;
    wxWeakRef<SettingsAdvancedDialog> advancedDialog;
};
