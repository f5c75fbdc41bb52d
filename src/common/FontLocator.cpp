/*
 * Serves font requests that name Windows font files from the fonts installed on this machine. A
 * static object installs two chained osgDB registry callbacks at load: the find callback reduces
 * bare, Windows-style or missing font paths to the bare file name, and the read callback hands
 * such names to the single FontLocator. The locator indexes installed font files once, maps a name
 * through a table of look-alike substitutes to an installed file, and caches one font per
 * lower-case name under a mutex. Each cached font reports the requested name, not the substitute's
 * path.
 */
#include "common/FontLocator.h"

#include <osg/Notify>
#include <osgDB/Callbacks>
#include <osgDB/FileNameUtils>
#include <osgDB/Registry>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace
{

// Lower-cases byte by byte; the unsigned char cast keeps std::tolower defined for bytes above 127.
std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Already lower case, because every key of the installed index is lower-cased.
const char* const kFallbackFont = "dejavusans.ttf";

/** For each Windows font file, the installed files that draw it, best first. Every list keeps
    weight and slant; the last entry of each is a DejaVu face that is always installed. */
const std::map<std::string, std::vector<std::string>>& substitutes()
{
    // Keys are lower case to match locate's key; candidates are lower-cased at lookup, so their
    // case here does not matter.
    static const std::map<std::string, std::vector<std::string>> table = {
        {"arial.ttf", {"LiberationSans-Regular.ttf", "DejaVuSans.ttf"}},
        {"arialbd.ttf", {"LiberationSans-Bold.ttf", "DejaVuSans-Bold.ttf"}},
        {"ariali.ttf", {"LiberationSans-Italic.ttf", "DejaVuSans-Oblique.ttf"}},
        {"arialbi.ttf", {"LiberationSans-BoldItalic.ttf", "DejaVuSans-BoldOblique.ttf"}},
        {"arialn.ttf", {"LiberationSansNarrow-Regular.ttf", "NimbusSansNarrow-Regular.otf", "DejaVuSansCondensed.ttf"}},
        {"arialnb.ttf", {"LiberationSansNarrow-Bold.ttf", "NimbusSansNarrow-Bold.otf", "DejaVuSansCondensed-Bold.ttf"}},
        {"arialni.ttf",
         {"LiberationSansNarrow-Italic.ttf", "NimbusSansNarrow-Oblique.otf", "DejaVuSansCondensed-Oblique.ttf"}},
        {"arialnbi.ttf",
         {"LiberationSansNarrow-BoldItalic.ttf", "NimbusSansNarrow-BoldOblique.otf",
          "DejaVuSansCondensed-BoldOblique.ttf"}},
        {"gothic.ttf", {"URWGothic-Book.otf", "DejaVuSans.ttf"}},
        {"gothicb.ttf", {"URWGothic-Demi.otf", "DejaVuSans-Bold.ttf"}},
        {"gothici.ttf", {"URWGothic-BookOblique.otf", "DejaVuSans-Oblique.ttf"}},
        {"gothicbi.ttf", {"URWGothic-DemiOblique.otf", "DejaVuSans-BoldOblique.ttf"}},
        // No free face looks like Comic Sans; keep at least its weight.
        {"comic.ttf", {"DejaVuSans.ttf"}},
        {"comicbd.ttf", {"DejaVuSans-Bold.ttf"}},
        // Franklin Gothic is a narrow grotesque: the condensed DejaVu comes closest.
        {"framd.ttf", {"DejaVuSansCondensed.ttf", "DejaVuSans.ttf"}},
        {"frahv.ttf", {"DejaVuSansCondensed-Bold.ttf", "DejaVuSans-Bold.ttf"}},
        {"framdit.ttf", {"DejaVuSansCondensed-Oblique.ttf", "DejaVuSans-Oblique.ttf"}},
        {"frahvit.ttf", {"DejaVuSansCondensed-BoldOblique.ttf", "DejaVuSans-BoldOblique.ttf"}},
        {"georgia.ttf", {"DejaVuSerif.ttf"}},
        {"georgiab.ttf", {"DejaVuSerif-Bold.ttf"}},
        {"georgiai.ttf", {"DejaVuSerif-Italic.ttf"}},
        {"georgiaz.ttf", {"DejaVuSerif-BoldItalic.ttf"}},
        {"pala.ttf", {"P052-Roman.otf", "DejaVuSerif.ttf"}},
        {"palab.ttf", {"P052-Bold.otf", "DejaVuSerif-Bold.ttf"}},
        {"palai.ttf", {"P052-Italic.otf", "DejaVuSerif-Italic.ttf"}},
        {"palabi.ttf", {"P052-BoldItalic.otf", "DejaVuSerif-BoldItalic.ttf"}},
        {"times.ttf", {"LiberationSerif-Regular.ttf", "DejaVuSerif.ttf"}},
        {"timesbd.ttf", {"LiberationSerif-Bold.ttf", "DejaVuSerif-Bold.ttf"}},
        {"timesi.ttf", {"LiberationSerif-Italic.ttf", "DejaVuSerif-Italic.ttf"}},
        {"timesbi.ttf", {"LiberationSerif-BoldItalic.ttf", "DejaVuSerif-BoldItalic.ttf"}},
        // Trebuchet is a humanist sans like Open Sans.
        {"trebuc.ttf", {"OpenSans-Regular.ttf", "DejaVuSans.ttf"}},
        {"trebucbd.ttf", {"OpenSans-Bold.ttf", "DejaVuSans-Bold.ttf"}},
        {"trebucit.ttf", {"OpenSans-Italic.ttf", "DejaVuSans-Oblique.ttf"}},
        {"trebucbi.ttf", {"OpenSans-BoldItalic.ttf", "DejaVuSans-BoldOblique.ttf"}},
        {"verdana.ttf", {"DejaVuSans.ttf"}},
        {"verdanab.ttf", {"DejaVuSans-Bold.ttf"}},
        {"verdanai.ttf", {"DejaVuSans-Oblique.ttf"}},
        {"verdanaz.ttf", {"DejaVuSans-BoldOblique.ttf"}},
        // Open Sans is Droid Sans's own successor; never Droid Sans Fallback, which has no
        // Latin letters and draws boxes.
        {"droidsans.ttf", {"OpenSans-Regular.ttf", "DejaVuSans.ttf"}},
        {"droidsans-bold.ttf", {"OpenSans-Bold.ttf", "DejaVuSans-Bold.ttf"}},
        {"cour.ttf", {"LiberationMono-Regular.ttf", "DejaVuSansMono.ttf"}},
        {"courbd.ttf", {"LiberationMono-Bold.ttf", "DejaVuSansMono-Bold.ttf"}},
        {"couri.ttf", {"LiberationMono-Italic.ttf", "DejaVuSansMono-Oblique.ttf"}},
        {"courbi.ttf", {"LiberationMono-BoldItalic.ttf", "DejaVuSansMono-BoldOblique.ttf"}},
        {"tahoma.ttf", {"DejaVuSans.ttf"}},
        {"tahomabd.ttf", {"DejaVuSans-Bold.ttf"}},
    };
    return table;
}

/** A font that reports the name it was asked for, not the substitute's path. */
class NamedFont : public osgText::Font
{
public:
    explicit NamedFont(const std::string& name) : _name(name) {}
    // Streams write this name, so a text saved with "ARIAL.TTF" keeps that name rather than the
    // path of its substitute.
    std::string getFileName() const override { return _name; }

private:
    std::string _name;
};

bool isWindowsPath(const std::string& name)
{
    // A backslash, or a drive letter as in "C:arial.ttf" or "C:\Windows\Fonts\arial.ttf".
    return name.find('\\') != std::string::npos || (name.size() > 1 && name[1] == ':');
}

/** Whether a request is served by the locator rather than by a file of that path: a bare
    name, a Windows path, or a path that does not exist here. */
bool isLocatorRequest(const std::string& name)
{
    // For example "/opt/fonts/arial.ttf" is a locator request when no such file exists here, while
    // an existing file of that path goes to the ordinary readers.
    if (!FontLocator::isFontFileName(name)) return false;
    if (name.find('/') == std::string::npos || isWindowsPath(name)) return true;
    std::error_code error;
    return !std::filesystem::is_regular_file(name, error);
}

class LocatorFindFileCallback : public osgDB::FindFileCallback
{
public:
    explicit LocatorFindFileCallback(osgDB::FindFileCallback* previous) : _previous(previous) {}

    std::string findDataFile(const std::string& filename, const osgDB::Options* options,
                             osgDB::CaseSensitivity caseSensitivity) override
    {
        // Anything but a font file name takes the previous or default search unchanged.
        if (!FontLocator::isFontFileName(filename)) return findDefault(filename, options, caseSensitivity);
        const bool bareOrWindows = filename.find('/') == std::string::npos || isWindowsPath(filename);
        if (!bareOrWindows)
        {
            // A real path (a font the user or a library chose on purpose) is left as it is.
            const std::string found = findDefault(filename, options, caseSensitivity);
            if (!found.empty()) return found;
        }
        // The bare name is what the reader below recognises as a font it serves.
        return FontLocator::simpleFontName(filename);
    }

    std::string findLibraryFile(const std::string& filename, const osgDB::Options* options,
                                osgDB::CaseSensitivity caseSensitivity) override
    {
        // Library lookups are not touched; they go to the previous callback or the registry's own
        // search.
        if (_previous) return _previous->findLibraryFile(filename, options, caseSensitivity);
        return osgDB::Registry::instance()->findLibraryFileImplementation(filename, options, caseSensitivity);
    }

private:
    std::string findDefault(const std::string& filename, const osgDB::Options* options,
                            osgDB::CaseSensitivity caseSensitivity)
    {
        if (_previous) return _previous->findDataFile(filename, options, caseSensitivity);
        return osgDB::Registry::instance()->findDataFileImplementation(filename, options, caseSensitivity);
    }

    // Holding the previous callback by ref_ptr keeps it alive after the registry's pointer is
    // replaced.
    osg::ref_ptr<osgDB::FindFileCallback> _previous;
};

class LocatorReadFileCallback : public osgDB::ReadFileCallback
{
public:
    explicit LocatorReadFileCallback(osgDB::ReadFileCallback* previous) : _previous(previous) {}

    // Only font objects are intercepted; a locator request that finds no readable file reports
    // FILE_NOT_FOUND instead of trying the ordinary readers.
    osgDB::ReaderWriter::ReadResult readObject(const std::string& filename, const osgDB::Options* options) override
    {
        if (isLocatorRequest(filename))
        {
            osg::ref_ptr<osgText::Font> font = FontLocator::instance()->readFont(filename);
            if (font) return osgDB::ReaderWriter::ReadResult(font.get());
            return osgDB::ReaderWriter::ReadResult::FILE_NOT_FOUND;
        }
        if (_previous) return _previous->readObject(filename, options);
        return osgDB::ReadFileCallback::readObject(filename, options);
    }

// Every other kind of read is passed on unchanged, to the previous callback when there was one.
#define PERAM_FORWARD_READ(NAME)                                                                                       \
    osgDB::ReaderWriter::ReadResult NAME(const std::string& filename, const osgDB::Options* options) override          \
    {                                                                                                                  \
        return _previous ? _previous->NAME(filename, options) : osgDB::ReadFileCallback::NAME(filename, options);      \
    }
    PERAM_FORWARD_READ(readImage)
    PERAM_FORWARD_READ(readHeightField)
    PERAM_FORWARD_READ(readNode)
    PERAM_FORWARD_READ(readShader)
    PERAM_FORWARD_READ(readScript)
#undef PERAM_FORWARD_READ

    osgDB::ReaderWriter::ReadResult openArchive(const std::string& filename, osgDB::ReaderWriter::ArchiveStatus status,
                                                unsigned int indexBlockSizeHint, const osgDB::Options* options) override
    {
        if (_previous) return _previous->openArchive(filename, status, indexBlockSizeHint, options);
        return osgDB::ReadFileCallback::openArchive(filename, status, indexBlockSizeHint, options);
    }

private:
    osg::ref_ptr<osgDB::ReadFileCallback> _previous;
};

// Streams that carry texts may be read before anything else asked for a font.
struct InstallAtLoad
{
    // Built during static initialisation of this file, so the callbacks are in place before any
    // stream is read.
    InstallAtLoad() { FontLocator::install(); }
} s_installAtLoad;

} // namespace

FontLocator* FontLocator::instance()
{
    // Created on first call and never deleted, since the destructor is deleted and the cached
    // fonts must outlive every user.
    static FontLocator* s_instance = new FontLocator;
    return s_instance;
}

void FontLocator::install()
{
    static std::once_flag once;
    // call_once keeps a second install from wrapping the callbacks a second time.
    std::call_once(once, [] {
        osgDB::Registry* registry = osgDB::Registry::instance();
        registry->setFindFileCallback(new LocatorFindFileCallback(registry->getFindFileCallback()));
        registry->setReadFileCallback(new LocatorReadFileCallback(registry->getReadFileCallback()));
    });
}

// Indexes the system folders before the user's ones; emplace keeps the first path found for a
// name, so a system file wins over a user file of the same name.
FontLocator::FontLocator()
{
    std::vector<std::filesystem::path> folders = {"/usr/share/fonts", "/usr/local/share/fonts"};
    if (const char* home = std::getenv("HOME"))
    {
        folders.push_back(std::filesystem::path(home) / ".local/share/fonts");
        folders.push_back(std::filesystem::path(home) / ".fonts");
    }
    for (const auto& folder : folders)
    {
        std::error_code error;
        // A folder that is missing or unreadable is skipped without an error.
        if (!std::filesystem::is_directory(folder, error)) continue;
        std::filesystem::recursive_directory_iterator it(
            folder, std::filesystem::directory_options::skip_permission_denied, error);
        // An iteration error ends the walk of that folder only; the other folders are still
        // scanned.
        for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        {
            const std::string file = it->path().filename().string();
            if (!isFontFileName(file) || !it->is_regular_file(error)) continue;
            _installed.emplace(lowerCase(file), it->path().string());
        }
    }
}

std::string FontLocator::simpleFontName(const std::string& path)
{
    // Both separators count, so "C:\Windows\Fonts\ARIAL.TTF" and "/a/b/ARIAL.TTF" both give
    // "ARIAL.TTF".
    const std::string::size_type slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool FontLocator::isFontFileName(const std::string& name)
{
    // The text after the last dot, lower-cased: "ARIAL.TTF" gives "ttf".
    const std::string ext = lowerCase(osgDB::getFileExtension(name));
    return ext == "ttf" || ext == "ttc" || ext == "otf";
}

std::string FontLocator::locate(const std::string& name) const
{
    // For "ARIALBD.TTF" the key is "arialbd.ttf": an installed file of that name is used, else
    // "liberationsans-bold.ttf", then "dejavusans-bold.ttf", and last "dejavusans.ttf".
    const std::string key = lowerCase(simpleFontName(name));
    // A real file of that very name (say, the Windows fonts themselves) beats any substitute.
    if (auto exact = _installed.find(key); exact != _installed.end()) return exact->second;
    if (auto entry = substitutes().find(key); entry != substitutes().end())
        for (const std::string& candidate : entry->second)
            if (auto found = _installed.find(lowerCase(candidate)); found != _installed.end()) return found->second;
    if (auto fallback = _installed.find(kFallbackFont); fallback != _installed.end()) return fallback->second;
    return std::string();
}

osg::ref_ptr<osgText::Font> FontLocator::readFont(const std::string& name)
{
    const std::string simple = simpleFontName(name);
    const std::string key = lowerCase(simple);
    // One lock covers the cache lookup and the load, so two threads asking for the same name get
    // the same font object.
    std::lock_guard<std::mutex> lock(_mutex);
    if (auto cached = _fonts.find(key); cached != _fonts.end()) return cached->second;

    const std::string path = locate(simple);
    if (path.empty())
    {
        OSG_WARN << "No font file is installed for " << simple << std::endl;
        return nullptr;
    }
    // Read past the object cache: the loaded face is moved into a font of its own below.
    osg::ref_ptr<osgDB::Options> options = new osgDB::Options;
    options->setObjectCacheHint(osgDB::Options::CACHE_NONE);
    // Calling the registry's implementation directly reaches the readers without going back
    // through the read callback.
    osgDB::ReaderWriter::ReadResult result = osgDB::Registry::instance()->readObjectImplementation(path, options.get());
    osg::ref_ptr<osgText::Font> loaded = dynamic_cast<osgText::Font*>(result.getObject());
    if (!loaded)
    {
        // The font reader takes OpenType files (P052, URW Gothic) only as a stream.
        std::ifstream file(path, std::ios::binary);
        osgDB::ReaderWriter* reader = osgDB::Registry::instance()->getReaderWriterForExtension("ttf");
        if (file && reader) loaded = dynamic_cast<osgText::Font*>(reader->readObject(file, options.get()).getObject());
    }
    if (!loaded || !loaded->getImplementation())
    {
        OSG_WARN << "Cannot read the font file " << path << " for " << simple << std::endl;
        return nullptr;
    }
    osg::ref_ptr<osgText::Font::FontImplementation> face = loaded->getImplementation();
    // The face is taken out of the loaded font so that only the named font below holds it.
    loaded->setImplementation(nullptr);
    osg::ref_ptr<NamedFont> font = new NamedFont(simple);
    font->setImplementation(face.get());
    // The extra reference keeps the font alive for the rest of the process, since the cache holds
    // only raw pointers.
    font->ref();
    _fonts[key] = font.get();
    return font;
}
