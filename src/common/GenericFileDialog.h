#pragma once
#include <string>

class wxFileDialog;

enum FileDialogType
{
    FILE_DIALOG_LOAD = 0,
    FILE_DIALOG_SAVE = 1,
    FILE_DIALOG_NEW = 2,
    FILE_DIALOG_SAVE_IMAGE = 3,
    FILE_DIALOG_SAVE_VIDEO = 4
};

/** Asks for one file by wildcard and purpose and keeps the chosen path. */
class GenericFileDialog
{
public:
    GenericFileDialog() = default;
    virtual ~GenericFileDialog();
    GenericFileDialog(const GenericFileDialog&) = delete;
    GenericFileDialog& operator=(const GenericFileDialog&) = delete;

    /** Creates the toolkit dialog without showing it. */
    void create(const std::string& wildcard, FileDialogType type);
    /** Shows it modally; false on Cancel. On OK the chosen full path is kept in `path`. A save
        dialog whose file exists asks whether to replace it first; No shows the dialog again. */
    bool show();

    /** The GTK file chooser matches "*.*" only against names with a dot and compares patterns
        case-sensitively: "*.*" becomes "*" and each "*.ext" pattern gains "*.EXT". */
    static std::string adaptWildcard(const std::string& wildcard);
    /** Title of a dialog type ("Load file", ...). */
    static const char* title(FileDialogType type);
    /** The file a save writes for the chosen path: callers give a name without an extension the
        extension of the wildcard's first pattern ("*.peram" gives "peram"). */
    static std::string fileToWrite(const std::string& chosen, const std::string& wildcard);

    std::string path;

private:
    /** One answer of the user or the script; false on Cancel. */
    bool ask(std::string& chosen);
    /** For a save dialog whose file exists: whether the user lets it be replaced. */
    bool mayWrite(const std::string& chosen) const;

    wxFileDialog* _dialog = nullptr;
    std::string _wildcard;
    FileDialogType _type = FILE_DIALOG_LOAD;
};
