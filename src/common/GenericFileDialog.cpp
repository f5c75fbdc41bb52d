/*
 * Asks the user, or an active DialogScript, for one file path. create keeps the wildcard and type
 * and builds a wxFileDialog only when no script is active; show loops over ask and mayWrite until
 * a path is accepted or cancelled. Wildcards are rewritten for the GTK chooser, and a save whose
 * target file already exists asks before it is replaced.
 */
#include "common/GenericFileDialog.h"

#include "common/DialogScript.h"
#include "common/FileNameHelpers.h"
#include "common/MessageDialog.h"
#include "common/Utf8.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/intl.h>

#include <sys/stat.h>

#include <cctype>
#include <vector>

// wx windows are released with Destroy rather than delete.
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
// Keeps empty parts: "a;;b" gives three parts and "" gives one empty part, so callers may index
// [0].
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

// " *.png; *.*" becomes "*.png;*.PNG;*"; a pattern with no lower-case letters is not repeated.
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
    // Without a '|' the whole text is a pattern list.
    if (parts.size() < 2) return adaptPatterns(wildcard);
    std::string result;
    for (std::size_t i = 0; i < parts.size(); ++i)
    {
        if (i) result += '|';
        // In "label|patterns|label|patterns" the patterns sit at odd indices; labels pass
        // unchanged.
        result += (i % 2 == 1) ? adaptPatterns(parts[i]) : parts[i];
    }
    return result;
}

void GenericFileDialog::create(const std::string& wildcard, FileDialogType type)
{
    _wildcard = wildcard;
    _type = type;
    // With a script active no toolkit dialog is built; ask answers from the script instead.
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

bool GenericFileDialog::ask(std::string& chosen)
{
    if (DialogScript* script = DialogScript::active())
    {
        // The script sees the wildcard and dialog type, so it can check which dialog was
        // requested.
        const DialogScript::Answer a = script->take({"file", _wildcard, static_cast<int>(_type)});
        if (!a.accept) return false;
        chosen = a.path;
        return true;
    }
    if (!_dialog) return false;
    if (_dialog->ShowModal() != wxID_OK) return false;
    chosen = fromWx(_dialog->GetPath());
    return true;
}

std::string GenericFileDialog::fileToWrite(const std::string& chosen, const std::string& wildcard)
{
    const std::vector<std::string> parts = split(wildcard, '|');
    // "Models (*.peram)|*.peram;*.osg" gives "*.peram" and so the extension "peram".
    const std::string first = parts.size() >= 2 ? parts[1] : parts[0];
    const std::string pattern = split(first, ';')[0];
    // "*", "*.*" and "*.p?x" name no fixed extension, so the chosen path is kept as it is.
    if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0) return chosen;
    const std::string extension = pattern.substr(2);
    if (extension.find_first_of("*?") != std::string::npos) return chosen;
    return ensureExtension(chosen, extension);
}

bool GenericFileDialog::mayWrite(const std::string& chosen) const
{
    if (_type != FILE_DIALOG_SAVE && _type != FILE_DIALOG_SAVE_IMAGE && _type != FILE_DIALOG_SAVE_VIDEO) return true;
    const std::string target = fileToWrite(chosen, _wildcard);
    struct stat status;
    // A failed stat means there is no file to overwrite, and a directory is left to the caller.
    if (::stat(target.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return true;
    MessageDialog question;
    return question.show("The file " + target + " already exists. Do you want to replace it?", MESSAGE_YES_NO);
}

bool GenericFileDialog::show()
{
    // As desktop save dialogs do, an existing file is replaced only when the user says so; No
    // goes back to the chooser.
    for (;;)
    {
        std::string chosen;
        if (!ask(chosen)) return false;
        // No goes back to the chooser rather than cancelling.
        if (!mayWrite(chosen)) continue;
        path = chosen;
        return true;
    }
}
