/*
 * Shows a modal message box, or hands the message to an active DialogScript and returns its answer
 * without showing anything; showFailure also writes the text to the library's warning output
 * first.
 */
#include "common/MessageDialog.h"

#include "common/DialogScript.h"
#include "common/Utf8.h"

#include <osg/Notify>
#include <wx/app.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

bool MessageDialog::show(const std::string& text, MessageKind kind, wxWindow* parent)
{
    // With a script active nothing is shown and the call does not wait for a user; the kind is
    // passed as its integer value.
    if (DialogScript* script = DialogScript::active())
        return script->take({"message", text, static_cast<int>(kind)}).accept;

    const long style = (kind == MESSAGE_YES_NO ? wxYES_NO : wxOK) | wxCENTRE;
    if (!parent && wxTheApp) parent = wxTheApp->GetTopWindow();
    wxMessageDialog dialog(parent, wxGetTranslation(toWx(text)), wxGetTranslation(wxString("Peram message")), style);
    const int answer = dialog.ShowModal();
    return answer == wxID_OK || answer == wxID_YES;
}

void MessageDialog::showFailure(const std::string& headline, const std::string& reason)
{
    const std::string text = headline + "\n" + reason;
    OSG_WARN << text << std::endl;
    MessageDialog().show(text, MESSAGE_OK);
}
