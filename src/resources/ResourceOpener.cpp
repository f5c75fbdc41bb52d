#include "resources/ResourceOpener.h"

#include "common/ExternalProgram.h"
#include "common/MessageDialog.h"
#include "common/Utf8.h"

#include <wx/mimetype.h>
#include <wx/process.h>
#include <wx/utils.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
const char* const kCannotOpenFile = "Can not open the file!";
const char* const kCannotOpenLink = "Can not open the link!";

std::string lowerCase(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The extension of the last path component, lower case, "" without one.
std::string extensionOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? std::string() : lowerCase(name.substr(dot + 1));
}

bool startsWith(const std::string& text, const char* prefix, std::size_t at = 0)
{
    const std::string wanted(prefix);
    return text.size() >= at + wanted.size() && text.compare(at, wanted.size(), wanted) == 0;
}

// The first bytes of a regular file, at most `count`; false when it cannot be read. Opened without
// blocking and checked again once open: a name swapped for a pipe after the check is never waited on.
bool readHead(const std::string& path, std::size_t count, std::string& head)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    head.assign(count, '\0');
    std::size_t got = 0;
    while (ok && got < count)
    {
        const ssize_t n = ::read(fd, &head[got], count - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    head.resize(got);
    return ok;
}

osg::ref_ptr<ResourceOpener>& installed()
{
    // Leaked on purpose (DESIGN: no static ref_ptr destructor after the toolkit is gone).
    static osg::ref_ptr<ResourceOpener>* opener = new osg::ref_ptr<ResourceOpener>;
    return *opener;
}

/** Reports a failed exit of the opener it started, then goes. */
class OpenerProcess : public wxProcess
{
public:
    explicit OpenerProcess(bool isLink) : _isLink(isLink) {}

    void OnTerminate(int, int status) override
    {
        if (status != 0)
        {
            MessageDialog dialog;
            dialog.show(_isLink ? kCannotOpenLink : kCannotOpenFile, MESSAGE_OK);
        }
        delete this;
    }

private:
    bool _isLink;
};
} // namespace

bool ResourceOpener::isAllowedLink(const std::string& link)
{
    const std::size_t colon = link.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    const std::string scheme = lowerCase(link.substr(0, colon));
    if (scheme != "http" && scheme != "https" && scheme != "mailto") return false;
    // A link is one argument for the opener: no control characters that a handler might split on.
    return std::none_of(link.begin(), link.end(), [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

std::string ResourceOpener::linkToOpen(const std::string& link)
{
    if (link.empty()) return std::string();
    // A colon before the path, query or fragment ends a scheme, whatever it looks like ("C:\...",
    // "javascript:", "-http:"): only the allowed ones open. Without one the text is a web address.
    const std::size_t colon = link.find(':');
    const bool named = colon != std::string::npos && colon < link.find_first_of("/?#");
    const std::string target = named ? link : "http://" + link;
    return isAllowedLink(target) ? target : std::string();
}

bool ResourceOpener::hasCodeContent(const std::string& head)
{
    // A byte-order mark does not stop the desktop from typing the rest as a script.
    const std::size_t at = startsWith(head, "\xEF\xBB\xBF") ? 3 : 0;
    // Scripts that the kernel or a handler runs, and the Perl and Python opening for systems
    // without "#!"; ELF (Unix programs and libraries, AppImages); DOS and Windows programs; Mach-O,
    // universal Mach-O programs and Java classes; old desktop entries.
    static const char* const openings[] = {"#!",
                                           "eval \"exec ",
                                           "\177ELF",
                                           "MZ",
                                           "\xFE\xED\xFA\xCE",
                                           "\xFE\xED\xFA\xCF",
                                           "\xCE\xFA\xED\xFE",
                                           "\xCF\xFA\xED\xFE",
                                           "\xCA\xFE\xBA\xBE",
                                           "# Config File",
                                           "# KDE Config File"};
    for (const char* opening : openings)
        if (startsWith(head, opening, at)) return true;
    // A launcher may open with comments and blank lines before its group.
    if (head.find("Desktop Entry]") != std::string::npos || head.find("[Desktop Action") != std::string::npos)
        return true;
    // A Java archive is a zip whose first entry is its manifest folder; a launch file is XML.
    if (startsWith(head, "PK\x03\x04") && startsWith(head, "META-INF/", 30)) return true;
    return head.find("<jnlp") != std::string::npos;
}

bool ResourceOpener::hasCodeExtension(const std::string& path)
{
    static const char* const kinds[] = {"desktop", "jar",      "sh",  "bash", "csh",  "zsh", "ksh", "py",
                                        "pl",      "rb",       "exe", "bat",  "cmd",  "com", "msi", "run",
                                        "bin",     "appimage", "elf", "so",   "jnlp", "ps1", "vbs", "scr"};
    const std::string extension = extensionOf(path);
    return std::find(std::begin(kinds), std::end(kinds), extension) != std::end(kinds);
}

bool ResourceOpener::isCodeType(const std::string& mimeType)
{
    static const char* const types[] = {"application/x-desktop",
                                        "application/x-executable",
                                        "application/x-pie-executable",
                                        "application/x-sharedlib",
                                        "application/x-shellscript",
                                        "application/x-sh",
                                        "application/x-csh",
                                        "application/x-perl",
                                        "application/x-python",
                                        "application/x-ruby",
                                        "application/x-java-archive",
                                        "application/java-archive",
                                        "application/x-java-jnlp-file",
                                        "application/x-ms-dos-executable",
                                        "application/x-msdownload",
                                        "application/x-msi",
                                        "application/vnd.appimage",
                                        "text/x-python",
                                        "text/x-python3",
                                        "text/x-sh",
                                        "text/x-perl",
                                        "text/x-script.python"};
    const std::string type = lowerCase(mimeType);
    return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

std::string ResourceOpener::allowedFile(const std::string& path)
{
    if (path.empty() || path.find('\0') != std::string::npos) return std::string();
    std::string absolute = path;
    if (path[0] != '/')
    {
        std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
        if (!cwd) return std::string();
        absolute = std::string(cwd.get()) + "/" + path;
    }
    struct stat info;
    if (stat(absolute.c_str(), &info) != 0) return std::string();
    if (!S_ISREG(info.st_mode)) return std::string();
    if (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) return std::string();
    if (hasCodeExtension(absolute)) return std::string();
    // By content too, whatever the name: a file without an extension is typed by its first bytes,
    // and one that cannot be read cannot be checked.
    std::string head;
    if (!readHead(absolute, kHeadBytes, head) || hasCodeContent(head)) return std::string();
    return absolute;
}

void ResourceOpener::stripRundll32Quote(std::string& command)
{
    if (command.find("rundll32.exe") == std::string::npos || command.empty() || command.back() != '"') return;
    command.pop_back();
    const std::size_t quote = command.find_last_of('"');
    if (quote != std::string::npos) command.erase(quote, 1);
}

bool ResourceOpener::openLink(const std::string& link)
{
    const std::string target = linkToOpen(link);
    if (target.empty())
    {
        message(kCannotOpenLink);
        return false;
    }
    launch(target, true);
    return true;
}

bool ResourceOpener::openFile(const std::string& path, const std::string& type)
{
    const std::string absolute = allowedFile(path);
    const std::string mime = absolute.empty() ? std::string() : mimeTypeOf(extensionOf(absolute));
    if (absolute.empty() || isCodeType(mime) || isCodeType(mimeTypeOf(lowerCase(type))))
    {
        message(kCannotOpenFile);
        return false;
    }
    if (mimeTypeOf(lowerCase(type)).empty()) message("File type not recognized!");
    launch(absolute, false);
    return true;
}

std::string ResourceOpener::mimeTypeOf(const std::string& extension)
{
    if (extension.empty() || !wxTheMimeTypesManager) return std::string();
    std::unique_ptr<wxFileType> fileType(wxTheMimeTypesManager->GetFileTypeFromExtension(toWx(extension)));
    wxString mime;
    if (!fileType || !fileType->GetMimeType(&mime)) return std::string();
    return fromWx(mime);
}

void ResourceOpener::message(const std::string& text)
{
    MessageDialog dialog;
    dialog.show(text, MESSAGE_OK);
}

ResourceOpener* ResourceOpener::instance()
{
    if (!installed().valid()) installed() = new XdgResourceOpener;
    return installed().get();
}

void ResourceOpener::setInstance(ResourceOpener* opener) { installed() = opener; }

const char* const XdgResourceOpener::kMissingOpener = "xdg-open was not found (package xdg-utils)";

std::string XdgResourceOpener::findOpener() { return ExternalProgram::findOnPath("xdg-open"); }

void XdgResourceOpener::launch(const std::string& target, bool isLink)
{
    const std::string failed = isLink ? kCannotOpenLink : kCannotOpenFile;
    const std::string opener = findOpener();
    if (opener.empty())
    {
        message(failed + "\n" + kMissingOpener);
        return;
    }
    // An argument vector: the target is one argument, whatever it holds.
    std::vector<std::string> storage = {opener, target};
    std::vector<const char*> argv = {storage[0].c_str(), storage[1].c_str(), nullptr};
    OpenerProcess* process = new OpenerProcess(isLink);
    if (wxExecute(argv.data(), wxEXEC_ASYNC, process) <= 0)
    {
        delete process;
        message(failed);
    }
}
