#pragma once

#include <osg/ref_ptr>
#include <osgText/Font>

#include <map>
#include <mutex>
#include <string>

/**
 * Finds the installed font file that draws a font named by its Windows file name
 * ("arial.ttf", "arialbd.ttf", "DroidSans.ttf", ...), and loads fonts under those names.
 *
 * Models, overlay styles and the style dialog name fonts by their Windows files. Left to
 * itself the scene-graph library resolves every such name through fontconfig to DejaVu Sans
 * regular, so every font would look alike and bold would be lost. The locator maps each name
 * to a metric or look-alike substitute of the same weight and slant (Arial to Liberation Sans,
 * Times New Roman to Liberation Serif, Palatino to P052, ...), and falls back to DejaVu Sans.
 *
 * A loaded font reports the name it was asked for as its file name, so a text written into a
 * stream keeps the Windows name and reads back the same on any machine.
 *
 * The one locator lives until the process ends (raw pointer; it holds fonts with GL objects).
 */
class FontLocator
{
public:
    /** The one locator; installs its registry callbacks on first use. */
    static FontLocator* instance();

    /** Puts the locator on the library's font path: every font request by a Windows name
        (bare, or with a Windows folder, or a path that does not exist here) is served by
        readFont. Safe to call again; keeps any callbacks that were there before. */
    static void install();

    /** The file name without any folder, '/' or '\' separated ("C:\Windows\Fonts\ARIAL.TTF"
        gives "ARIAL.TTF"). */
    static std::string simpleFontName(const std::string& path);
    /** Whether the name ends in a font file extension (.ttf, .ttc, .otf), case-insensitive. */
    static bool isFontFileName(const std::string& name);

    /** The installed file that draws `name` (any case, any folder); "" only when not even
        the fallback font is installed. */
    std::string locate(const std::string& name) const;

    /** The font for `name`, shared between all requests of the same name (case-insensitive),
        reporting the name (without folder) as its file name; null when no file could be read. */
    osg::ref_ptr<osgText::Font> readFont(const std::string& name);

private:
    FontLocator();
    ~FontLocator() = delete;

    /** Lower-case file name -> path of every font file installed in the usual folders. */
    std::map<std::string, std::string> _installed;
    /** Lower-case name -> font, one reference each, kept to the end of the process. */
    std::map<std::string, osgText::Font*> _fonts;
    mutable std::mutex _mutex;
};
