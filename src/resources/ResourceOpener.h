#pragma once
#include <osg/Referenced>
#include <osg/ref_ptr>

#include <cstddef>
#include <string>

/** Opens what a resource names, within the bounds a model from outside may ask for: a link only
    with the schemes http, https and mailto (a web address written without a scheme is taken as
    http), a file only when it is an existing regular file that is not executable, whose desktop
    handler would not run code and whose first bytes are no program, script or launcher. What
    passes is handed to the desktop's opener, never through a shell.

    The program uses one instance (instance(), replaceable with setInstance): tests put an opener
    in its place that records what would have started. */
class ResourceOpener : public osg::Referenced
{
public:
    /** Opens a web link; false (after "Can not open the link!") when its scheme is not allowed. */
    bool openLink(const std::string& link);
    /** Opens a file resource; `type` is its stored type (the extension). False (after "Can not
        open the file!") when the file may not be opened. */
    bool openFile(const std::string& path, const std::string& type);

    /** Whether a link has one of the schemes that open (http, https, mailto; any case). */
    static bool isAllowedLink(const std::string& link);
    /** The link as the opener gets it: a text without a scheme ("www.example.org/museum") is a web
        address and gets "http://" in front, as a browser would put it; "" when the link may not
        open. A text names a scheme when a colon comes before its first '/', '?' or '#'. */
    static std::string linkToOpen(const std::string& link);
    /** The absolute path of a file that may be opened (a relative path is taken from the working
        directory), or "" when it is missing, not a regular file, executable, of a kind whose
        handler runs code, or unreadable or code by its first bytes, whatever its name. */
    static std::string allowedFile(const std::string& path);
    /** Whether the first bytes of a file are those of a program, script or launcher: "#!" and the
        other script openings, a desktop entry, ELF, Mach-O, a DOS or Windows executable ("MZ"), a
        Java archive or launch file. A file without an extension is typed by these bytes. */
    static bool hasCodeContent(const std::string& head);
    /** How many first bytes of a file are read for hasCodeContent. */
    static constexpr std::size_t kHeadBytes = 512;
    /** Whether a MIME type or a file name's extension names a program, script or launcher. */
    static bool isCodeType(const std::string& mimeType);
    static bool hasCodeExtension(const std::string& path);
    /** Takes out the quotes around the last argument of a command run through "rundll32.exe";
        any other command stays as it is. */
    static void stripRundll32Quote(std::string& command);

    /** The opener the program uses; a desktop opener until another is set. */
    static ResourceOpener* instance();
    /** Replaces the program's opener (null restores the desktop opener). */
    static void setInstance(ResourceOpener* opener);

protected:
    ~ResourceOpener() override = default;

    /** Starts the desktop's opener with an absolute file path or a link, without waiting. */
    virtual void launch(const std::string& target, bool isLink) = 0;
    /** The MIME type the desktop gives a file-name extension, "" when it knows none. */
    virtual std::string mimeTypeOf(const std::string& extension);
    /** Shows a message to the user. */
    virtual void message(const std::string& text);
};

/** Opens through "xdg-open" on the PATH, asynchronously; a non-zero exit is reported. */
class XdgResourceOpener : public ResourceOpener
{
public:
    /** The message shown when "xdg-open" is not on the PATH, below the failure's own. */
    static const char* const kMissingOpener;
    /** The first executable "xdg-open" on the PATH, or "". */
    static std::string findOpener();

protected:
    void launch(const std::string& target, bool isLink) override;
};
