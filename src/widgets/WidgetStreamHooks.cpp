#include "widgets/WidgetStreamHooks.h"

#include "widgets/Widget.h"

#include "common/TextDecoding.h"

#include <osg/Array>
#include <osgDB/InputStream>
#include <osgDB/ObjectWrapper>
#include <osgDB/OutputStream>
#include <osgDB/Registry>
#include <osgDB/Serializer>
#include <osg/Notify>
#include <osgText/TextBase>

#include <mutex>

namespace osgNewWidget
{

namespace
{

// The text's stored layout is the library's: a flag whether the text is a plain 8-bit string
// (every character 1 to 255, one byte each), then that string or an array of character codes.
// A plain string is read through the one decoder of stored text, which takes bytes that form
// valid UTF-8 as UTF-8: a text whose bytes happen to form it ("Ã©") goes as an array, or it
// would come back as another text.
bool toPlainString(const osgText::String& text, std::string& bytes)
{
    bytes.clear();
    bytes.reserve(text.size());
    bool ascii = true;
    for (unsigned int c : text)
    {
        if (c == 0 || c > 255) return false;
        if (c > 127) ascii = false;
        bytes += static_cast<char>(c);
    }
    return ascii || !textdecoding::isValidUtf8(bytes);
}

bool checkText(const osgText::TextBase& text) { return !text.getText().empty(); }

bool readText(osgDB::InputStream& is, osgText::TextBase& text)
{
    bool plain = false;
    is >> plain;
    if (plain)
    {
        std::string bytes;
        is.readWrappedString(bytes);
        if (is.getException()) return false;
        text.setText(textdecoding::toUtf8FromStored(bytes), osgText::String::ENCODING_UTF8);
        return true;
    }
    // Since file version 112 arrays are written as objects.
    osg::ref_ptr<osg::Array> array;
    if (is.getFileVersion() >= 112)
        array = is.readObjectOfType<osg::Array>();
    else
        array = is.readArray();
    if (is.getException()) return false;
    if (auto* codes = dynamic_cast<osg::UIntArray*>(array.get()))
    {
        osgText::String string;
        string.reserve(codes->size());
        for (unsigned int c : *codes) string.push_back(c);
        text.setText(string);
    }
    return true;
}

bool writeText(osgDB::OutputStream& os, const osgText::TextBase& text)
{
    const osgText::String& string = text.getText();
    std::string bytes;
    const bool plain = toPlainString(string, bytes);
    os << plain;
    if (plain)
    {
        os.writeWrappedString(bytes);
        os << std::endl;
    }
    else
    {
        osg::ref_ptr<osg::UIntArray> codes = new osg::UIntArray(string.begin(), string.end());
        os << static_cast<const osg::Array*>(codes.get());
    }
    return true;
}

/** The library keeps a serializer's version range protected; a replacement carries the same
    range, or the wrapper would read it for the wrong file versions. */
struct SerializerAccess : osgDB::BaseSerializer
{
    static int& firstVersion(osgDB::BaseSerializer& s) { return s.*(&SerializerAccess::_firstVersion); }
    static int& lastVersion(osgDB::BaseSerializer& s) { return s.*(&SerializerAccess::_lastVersion); }
};

/** A schema read from a file swaps a wrapper's serializer list for a reordered one and keeps
    the original aside, to be put back later: replacements are made in both. */
struct WrapperAccess : osgDB::ObjectWrapper
{
    static SerializerList& backups(osgDB::ObjectWrapper& w) { return w.*(&WrapperAccess::_backupSerializers); }
};

/** The geode's drawable list, written as the library writes it, after a widget among the
    geodes has been brought to alpha 1. */
class DrawablesOfWidgets : public osgDB::BaseSerializer
{
public:
    explicit DrawablesOfWidgets(osgDB::BaseSerializer* library)
        : osgDB::BaseSerializer(library->getUsage()), _library(library)
    {
    }

    bool read(osgDB::InputStream& is, osg::Object& obj) override { return _library->read(is, obj); }

    bool write(osgDB::OutputStream& os, const osg::Object& obj) override
    {
        if (const Widget* widget = dynamic_cast<const Widget*>(&obj)) const_cast<Widget*>(widget)->setAlpha(1.0f);
        return _library->write(os, obj);
    }

    const std::string& getName() const override { return _library->getName(); }
    bool set(osg::Object& obj, void* value) override { return _library->set(obj, value); }
    bool get(const osg::Object& obj, void* value) override { return _library->get(obj, value); }

private:
    osg::ref_ptr<osgDB::BaseSerializer> _library;
};

/** Replaces the serializer `name` of the wrapper `className` (loading the wrappers' plug-in if
    need be) by make(library serializer). */
template <typename Make> void replaceSerializer(const char* className, const char* name, Make make)
{
    osgDB::ObjectWrapper* wrapper = osgDB::Registry::instance()->getObjectWrapperManager()->findWrapper(className);
    if (!wrapper)
    {
        OSG_WARN << "No stream wrapper for " << className << ": widgets may not be stored as intended" << std::endl;
        return;
    }
    osg::ref_ptr<osgDB::BaseSerializer> library;
    osg::ref_ptr<osgDB::BaseSerializer> replacement;
    for (auto& serializer : wrapper->getSerializerList())
    {
        if (serializer->getName() != name) continue;
        library = serializer;
        replacement = make(library.get());
        SerializerAccess::firstVersion(*replacement) = SerializerAccess::firstVersion(*library);
        SerializerAccess::lastVersion(*replacement) = SerializerAccess::lastVersion(*library);
        serializer = replacement;
        break;
    }
    if (!replacement) return;
    for (auto& backup : WrapperAccess::backups(*wrapper))
        if (backup == library) backup = replacement;
}

struct InstallAtLoad
{
    InstallAtLoad() { installWidgetStreamHooks(); }
} s_installAtLoad;

} // namespace

void installWidgetStreamHooks()
{
    static std::once_flag once;
    std::call_once(once, [] {
        replaceSerializer("osg::Geode", "Drawables",
                          [](osgDB::BaseSerializer* library) { return new DrawablesOfWidgets(library); });
        replaceSerializer("osgText::TextBase", "Text", [](osgDB::BaseSerializer*) {
            return new osgDB::UserSerializer<osgText::TextBase>("Text", &checkText, &readText, &writeText);
        });
    });
}

} // namespace osgNewWidget
