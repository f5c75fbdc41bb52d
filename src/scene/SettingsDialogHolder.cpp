/*
 * Fills and shows the navigation settings windows, held by weak references. The general window is
 * made when none exists and is refilled from the global settings each time it is shown. The
 * advanced window goes to a dialog script with a callback that presses OK through the dialog's own
 * onOK. It is shown modally only when the script does not run the form.
 */
#include "scene/SettingsDialogHolder.h"

#include "common/DialogScript.h"
#include "common/Utf8.h"
#include "settings/GlobalSettings.h"

#include <wx/textctrl.h>

#include <locale>
#include <sstream>

namespace
{
void writeNumber(wxTextCtrl* field, double value)
{
    std::ostringstream text;
    // The classic locale keeps '.' as the decimal separator whatever the user's locale, so 1.5 is
    // written as "1.5" and never "1,5".
    text.imbue(std::locale::classic());
    text << value;
    field->ChangeValue(toWx(text.str()));
}
}

void SettingsDialogHolder::showGeneral()
{
    if (!generalDialog) generalDialog = new SettingsGeneralDialog(this);
    fillGeneralDialog();
    generalDialog->Show();
}

void SettingsDialogHolder::fillGeneralDialog()
{
    SettingsGeneralDialog* dialog = generalDialog;
    if (!dialog || !dialog->fieldOfViewText) return;
    const GlobalSettings& settings = *GlobalSettings::instance;
    writeNumber(dialog->fieldOfViewText, settings.getFieldOfView());
    writeNumber(dialog->eyeHeightText, settings.getEyeHeight());
    writeNumber(dialog->nearClipText, settings.getNearClip());
    writeNumber(dialog->farClipText, settings.getFarClip());
    writeNumber(dialog->flightFactorText, settings.getFlightAccelerationFactor());
}

void SettingsDialogHolder::showAdvanced()
{
    if (!advancedDialog) advancedDialog = new SettingsAdvancedDialog;
    SettingsAdvancedDialog* dialog = advancedDialog;
    bool accepted = false;
    const auto pressOK = [dialog] {
        wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
        dialog->onOK(event);
    };
    if (!DialogScript::runScriptedForm(*dialog, "Advanced Settings", pressOK, accepted)) dialog->ShowModal();
}
