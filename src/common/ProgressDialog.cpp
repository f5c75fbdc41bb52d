#include "common/ProgressDialog.h"

#include "common/DialogScript.h"
#include "common/Utf8.h"

#include <wx/intl.h>
#include <wx/progdlg.h>

ProgressDialog::~ProgressDialog()
{
    if (_dialog) _dialog->Destroy();
}

void ProgressDialog::open(const std::string& message)
{
    if (DialogScript* script = DialogScript::active())
    {
        script->record({"progress", message, 0});
        _scripted = true;
        return;
    }
    if (!wxTheApp) return;
    _dialog = new wxProgressDialog(wxGetTranslation(wxString("Peram")), wxGetTranslation(toWx(message)), 100, nullptr,
                                   wxPD_APP_MODAL | wxPD_AUTO_HIDE);
}

void ProgressDialog::close()
{
    if (_scripted)
    {
        if (DialogScript* script = DialogScript::active()) script->record({"progress-close", "", 0});
        _scripted = false;
    }
    if (!_dialog) return;
    _dialog->Hide();
    _dialog->Destroy();
    _dialog = nullptr;
}
