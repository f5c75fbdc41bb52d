// Fonts named by their Windows files are drawn with an installed face of the same look,
// weight and slant, and keep their Windows names in what is stored.

#include "common/FontLocator.h"
#include "common/StreamWriting.h"
#include "settings/GlobalSettings.h"

#include <gtest/gtest.h>
#include <osgDB/Registry>
#include <osgText/Text>

#include <filesystem>
#include <sstream>

namespace
{
// Only the file name of the located path is compared, so the expectations hold whichever font
// folder the system installs into.
std::string installedFile(const std::string& name)
{
    return std::filesystem::path(FontLocator::instance()->locate(name)).filename().string();
}
}

// Each table entry must resolve to an existing regular file and must also load as a font.
TEST(FontLocator, EveryFontOfTheTableHasAnInstalledFile)
{
    for (const std::string& file : GlobalSettings::instance->fontFiles)
    {
        const std::string path = FontLocator::instance()->locate(file);
        ASSERT_FALSE(path.empty()) << file;
        EXPECT_TRUE(std::filesystem::is_regular_file(path)) << file;
        osg::ref_ptr<osgText::Font> font = FontLocator::instance()->readFont(file);
        ASSERT_NE(font, nullptr) << file;
        // The loaded font reports the requested name, not the installed file's name, so anything
        // written from it keeps the Windows name.
        EXPECT_EQ(font->getFileName(), file);
    }
}

TEST(FontLocator, MapsNamesToTheLookAlikeOfTheSameWeightAndSlant)
{
    // Each pair is a requested name and the expected installed file. The suffixes in the table
    // pick weight and slant, for example arialbd to Bold and arialbi to BoldItalic.
    const std::pair<const char*, const char*> cases[] = {
        {"arial.ttf", "LiberationSans-Regular.ttf"},
        {"arialbd.ttf", "LiberationSans-Bold.ttf"},
        {"arialbi.ttf", "LiberationSans-BoldItalic.ttf"},
        {"arialnb.ttf", "LiberationSansNarrow-Bold.ttf"},
        {"times.ttf", "LiberationSerif-Regular.ttf"},
        {"timesbd.ttf", "LiberationSerif-Bold.ttf"},
        {"verdanaz.ttf", "DejaVuSans-BoldOblique.ttf"},
        {"georgiai.ttf", "DejaVuSerif-Italic.ttf"},
        {"pala.ttf", "P052-Roman.otf"},
        {"gothicb.ttf", "URWGothic-Demi.otf"},
        {"DroidSans.ttf", "OpenSans-Regular.ttf"},
        // Any case, any Windows folder.
        {"C:\\Windows\\Fonts\\ARIALBD.TTF", "LiberationSans-Bold.ttf"},
        {"/home/someone/fonts/TimesBD.ttf", "LiberationSerif-Bold.ttf"},
        // Unknown names fall back to DejaVu Sans.
        {"nosuchfont.ttf", "DejaVuSans.ttf"},
    };
    // The requested name is streamed on failure so that the failing pair can be identified.
    for (const auto& c : cases) EXPECT_EQ(installedFile(c.first), c.second) << c.first;
}

TEST(FontLocator, LibraryFontRequestsGetTheLocatedFaceUnderTheirWindowsName)
{
    // What a stream reader or any text does: ask the library by name.
    osg::ref_ptr<osgText::Font> bold = osgText::readRefFontFile("arialbd.ttf");
    osg::ref_ptr<osgText::Font> regular = osgText::readRefFontFile("arial.ttf");
    // A full Windows path in mixed case must lead to the very same font object as the bare name.
    osg::ref_ptr<osgText::Font> windows = osgText::readRefFontFile("C:\\WINDOWS\\Fonts\\ArialBD.ttf");
    ASSERT_NE(bold, nullptr);
    ASSERT_NE(regular, nullptr);
    EXPECT_EQ(bold->getFileName(), "arialbd.ttf");
    // Raw pointers are compared, so the two requests must share one object, not merely equal ones.
    EXPECT_EQ(windows.get(), bold.get());
    EXPECT_NE(bold.get(), regular.get());

    // Bold is really bold: its letters are wider than the regular face's.
    osgText::FontResolution resolution(32, 32);
    osgText::Glyph* boldM = bold->getGlyph(resolution, 'm');
    osgText::Glyph* regularM = regular->getGlyph(resolution, 'm');
    ASSERT_NE(boldM, nullptr);
    ASSERT_NE(regularM, nullptr);
    EXPECT_GT(boldM->getHorizontalAdvance(), regularM->getHorizontalAdvance());

    // A real path is left to the library.
    osg::ref_ptr<osgText::Font> direct = osgText::readRefFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_NE(direct, nullptr);
    // An existing absolute path keeps its full path as the file name instead of being reduced to a
    // bare Windows-style name.
    EXPECT_EQ(direct->getFileName(), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

TEST(FontLocator, StoredTextsKeepTheWindowsName)
{
    osg::ref_ptr<osgText::Text> text = new osgText::Text;
    text->setFont("timesbd.ttf");
    text->setText("x");
    std::stringstream stream;
    // The true argument selects the ASCII form, so the font name can be searched for as quoted
    // text.
    ASSERT_TRUE(writeObjectStream(*text, stream, true));
    EXPECT_NE(stream.str().find("\"timesbd.ttf\""), std::string::npos) << stream.str();
    // The reader registered for osgt parses the ASCII text that was just written.
    osgDB::ReaderWriter* rw = osgDB::Registry::instance()->getReaderWriterForExtension("osgt");
    ASSERT_NE(rw, nullptr);
    osg::ref_ptr<osgText::Text> read = dynamic_cast<osgText::Text*>(rw->readObject(stream, nullptr).getObject());
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->getFont(), nullptr);
    EXPECT_EQ(read->getFont()->getFileName(), "timesbd.ttf");
    // After the round trip, the stored Windows name still locates the bold serif look-alike.
    EXPECT_EQ(installedFile(read->getFont()->getFileName()), "LiberationSerif-Bold.ttf");
}
