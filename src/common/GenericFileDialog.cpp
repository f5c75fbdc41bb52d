#include "common/GenericFileDialog.h"

#include "common/DialogScript.h"
#include "common/Utf8.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/intl.h>

#include <cctype>

GenericFileDialog::~GenericFileDialog()
{
    if (_dialog) _dialog->Destroy();
}

const char* GenericFileDialog::title(FileDialogType type)
{
    switch (type)
    {
    case FILE_DIALOG_SAVE: return "Save file";
    case FILE_DIALOG_NEW: return "New file";
    case FILE_DIALOG_SAVE_IMAGE: return "Save captured image";
    case FILE_DIALOG_SAVE_VIDEO: return "Save recorded video";
    case FILE_DIALOG_LOAD:
    default: return "Load file";
    }
}

namespace
{
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;)
    {
        const std::string::size_type end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

std::string adaptPatterns(const std::string& patterns)
{
    std::vector<std::string> out;
    for (std::string p : split(patterns, ';'))
    {
        while (!p.empty() && p.front() == ' ') p.erase(p.begin());
        while (!p.empty() && p.back() == ' ') p.pop_back();
        if (p.empty()) continue;
        if (p == "*.*" || p == "*")
        {
            out.push_back("*");
            continue;
        }
        out.push_back(p);
        std::string upper = p;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper != p) out.push_back(upper);
    }
    std::string joined;
    for (const std::string& p : out)
    {
        if (!joined.empty()) joined += ';';
        joined += p;
    }
    return joined;
}
}

std::string GenericFileDialog::adaptWildcard(const std::string& wildcard)
{
    const std::vector<std::string> parts = split(wildcard, '|');
    if (parts.size() < 2) return adaptPatterns(wildcard);
    std::string result;
    for (std::size_t i = 0; i < parts.size(); ++i)
    {
        if (i) result += '|';
        result += (i % 2 == 1) ? adaptPatterns(parts[i]) : parts[i];
    }
    return result;
}

void GenericFileDialog::create(const std::string& wildcard, FileDialogType type)
{
    _wildcard = wildcard;
    _type = type;
    if (DialogScript::active()) return;

    long style = wxFD_OPEN;
    switch (type)
    {
    case FILE_DIALOG_LOAD: style = wxFD_OPEN | wxFD_FILE_MUST_EXIST; break;
    case FILE_DIALOG_NEW: style = wxFD_OPEN; break;
    case FILE_DIALOG_SAVE:
    case FILE_DIALOG_SAVE_IMAGE:
    case FILE_DIALOG_SAVE_VIDEO: style = wxFD_SAVE; break;
    }
    _dialog = new wxFileDialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxGetTranslation(wxString(title(type))),
                               wxEmptyString, wxEmptyString, toWx(adaptWildcard(wildcard)), style, wxDefaultPosition,
                               wxDefaultSize, "filedlg");
}

bool GenericFileDialog::show()
{
    if (DialogScript* script = DialogScript::active())
    {
        const DialogScript::Answer a = script->take({"file", _wildcard, static_cast<int>(_type)});
        if (!a.accept) return false;
        path = a.path;
        return true;
    }
    if (!_dialog) return false;
    if (_dialog->ShowModal() != wxID_OK) return false;
    path = fromWx(_dialog->GetPath());
    return true;
}
