/*
 * Exercises the PERAM serializer macros through Probe, a class registered with the stream wrapper
 * registry. Each test writes a Probe with writeObjectStream, in binary or ASCII form, and reads it
 * back through the reader registered for osgb. Probe's setters count their calls, so a test can
 * tell whether the reader set a value or left it alone. Values equal to a property's stream
 * default are not written and keep the construction value, other values round-trip, an unknown
 * enumerator is dropped, and a cut binary stream sets nothing past the cut.
 */
#include "common/PeramSerializers.h"
#include "common/StreamWriting.h"

#include <gtest/gtest.h>

#include <osg/Group>
#include <osg/Object>
#include <osgDB/ObjectWrapper>
#include <osgDB/Registry>

#include <sstream>
#include <vector>

// A stored class whose construction values differ from the stream defaults wherever a type
// allows it, so that every read shows whether a setter was called.
namespace serializertest
{
class Probe : public osg::Object
{
public:
    enum Kind
    {
        KIND_A,
        KIND_B,
        KIND_C
    };

    // These construction values differ from the stream defaults registered below, so a reader that
    // wrongly applied a default would show.
    Probe() : _offset(1, 2, 3), _colour(0.1f, 0.2f, 0.3f, 0.4f), _transform(osg::Matrixd::translate(1, 2, 3)) {}
    Probe(const Probe& other, const osg::CopyOp& op = osg::CopyOp::SHALLOW_COPY) : osg::Object(other, op) {}
    META_Object(serializertest, Probe)

        bool getFlag() const
    {
        return _flag;
    }
    void setFlag(bool v)
    {
        _flag = v;
        ++setterCalls;
    }
    int getCount() const { return _count; }
    void setCount(int v)
    {
        _count = v;
        ++setterCalls;
    }
    unsigned int getMask() const { return _mask; }
    void setMask(unsigned int v)
    {
        _mask = v;
        ++setterCalls;
    }
    float getRatio() const { return _ratio; }
    void setRatio(float v)
    {
        _ratio = v;
        ++setterCalls;
    }
    double getDistance() const { return _distance; }
    void setDistance(double v)
    {
        _distance = v;
        ++setterCalls;
    }
    const std::string& getLabel() const { return _label; }
    void setLabel(const std::string& v)
    {
        _label = v;
        ++setterCalls;
    }
    const std::string& getTitle() const { return _title; }
    void setTitle(const std::string& v)
    {
        _title = v;
        ++setterCalls;
    }
    const osg::Vec3d& getOffset() const { return _offset; }
    void setOffset(const osg::Vec3d& v)
    {
        _offset = v;
        ++setterCalls;
    }
    const osg::Vec4f& getColour() const { return _colour; }
    void setColour(const osg::Vec4f& v)
    {
        _colour = v;
        ++setterCalls;
    }
    const osg::Matrixd& getTransform() const { return _transform; }
    void setTransform(const osg::Matrixd& v)
    {
        _transform = v;
        ++setterCalls;
    }
    Kind getKind() const { return _kind; }
    void setKind(Kind v)
    {
        _kind = v;
        ++setterCalls;
    }
    const osg::Group* getPayload() const { return _payload.get(); }
    void setPayload(osg::Group* v)
    {
        _payload = v;
        ++setterCalls;
    }

    // This field is filled by the user serializer functions below, not through a setter, so it
    // never adds to setterCalls.
    std::vector<int> extra;
    // Every setter increments this counter; the tests read it to tell a value set by the reader
    // from one left at construction.
    int setterCalls = 0;

private:
    bool _flag = false;              // stream default true
    int _count = 0;                  // stream default 1600
    unsigned int _mask = 9;          // stream default 5
    float _ratio = 1.0f;             // stream default 55
    double _distance = 2.5;          // stream default 0
    std::string _label = "Unknown";  // stream default ""
    std::string _title = "Untitled"; // stream default "Untitled"
    osg::Vec3d _offset;              // stream default (0, 0, 0)
    osg::Vec4f _colour;              // stream default (1, 1, 1, 1)
    osg::Matrixd _transform;         // stream default identity
    Kind _kind = KIND_C;             // stream default KIND_A
    osg::ref_ptr<osg::Group> _payload;
};
}

namespace
{
// Extra is written only when the vector holds at least one value.
bool checkExtra(const serializertest::Probe& p) { return !p.extra.empty(); }

// Reads a count, then that many ints between brackets. The loop stops once the stream reports an
// exception, and the result is then false.
bool readExtra(osgDB::InputStream& is, serializertest::Probe& p)
{
    unsigned int n = 0;
    is >> n >> is.BEGIN_BRACKET;
    for (unsigned int i = 0; i < n && !is.getException(); ++i)
    {
        int v = 0;
        is >> v;
        p.extra.push_back(v);
    }
    is >> is.END_BRACKET;
    return !is.getException();
}

bool writeExtra(osgDB::OutputStream& os, const serializertest::Probe& p)
{
    // The size goes first so that readExtra knows how many values follow the bracket.
    os << static_cast<unsigned int>(p.extra.size()) << os.BEGIN_BRACKET << std::endl;
    for (int v : p.extra) os << v << std::endl;
    os << os.END_BRACKET << std::endl;
    return true;
}
}

// Registers Probe under its class name so the reader can construct it. Each PERAM macro names a
// property by its getter and setter stem and gives its stream default.
REGISTER_OBJECT_WRAPPER(serializertest_Probe, new serializertest::Probe, serializertest::Probe,
                        "osg::Object serializertest::Probe")
{
    PERAM_ADD_BOOL_SERIALIZER(Flag, true);
    PERAM_ADD_INT_SERIALIZER(Count, 1600);
    PERAM_ADD_UINT_SERIALIZER(Mask, 5u);
    PERAM_ADD_FLOAT_SERIALIZER(Ratio, 55.0f);
    PERAM_ADD_DOUBLE_SERIALIZER(Distance, 0.0);
    PERAM_ADD_STRING_SERIALIZER(Label, "");
    PERAM_ADD_STRING_SERIALIZER(Title, "Untitled");
    PERAM_ADD_VEC3D_SERIALIZER(Offset, osg::Vec3d());
    PERAM_ADD_VEC4F_SERIALIZER(Colour, osg::Vec4f(1, 1, 1, 1));
    PERAM_ADD_MATRIXD_SERIALIZER(Transform, osg::Matrixd());
    // The stream default is KIND_A, and only the three listed values are known to the enum
    // serializer.
    PERAM_BEGIN_ENUM_SERIALIZER(Kind, KIND_A);
    ADD_ENUM_VALUE(KIND_A);
    ADD_ENUM_VALUE(KIND_B);
    ADD_ENUM_VALUE(KIND_C);
    END_ENUM_SERIALIZER();
    // A null payload is the default, so a Probe without a payload writes nothing for it.
    PERAM_ADD_OBJECT_SERIALIZER(Payload, osg::Group, nullptr);
    PERAM_ADD_USER_SERIALIZER(Extra);
}

namespace
{
using serializertest::Probe;

// The property names that the ASCII test searches the written text for, to see which properties
// were written.
const char* const kNames[] = {"Flag",   "Count",  "Mask",      "Ratio", "Distance", "Label", "Title",
                              "Offset", "Colour", "Transform", "Kind",  "Payload",  "Extra"};

std::string write(const Probe& probe, bool ascii)
{
    // Binary mode keeps the bytes of the binary form unchanged.
    std::ostringstream out(std::ios::binary);
    EXPECT_TRUE(writeObjectStream(probe, out, ascii));
    return out.str();
}

osg::ref_ptr<Probe> readBack(const std::string& bytes)
{
    std::istringstream in(bytes, std::ios::binary);
    // The tests use this one reader for both the binary and the ASCII form.
    osgDB::ReaderWriter* rw = osgDB::Registry::instance()->getReaderWriterForExtension("osgb");
    if (!rw) return nullptr;
    osgDB::ReaderWriter::ReadResult result = rw->readObject(in, nullptr);
    // The cast gives null when the read fails or the stream holds some other class.
    return dynamic_cast<Probe*>(result.getObject());
}

// Every value of the probe set to its stream default.
osg::ref_ptr<Probe> probeAtDefaults()
{
    // Payload and extra are left null and empty, which also count as defaults and are not written.
    osg::ref_ptr<Probe> p = new Probe;
    p->setFlag(true);
    p->setCount(1600);
    p->setMask(5);
    p->setRatio(55.0f);
    p->setDistance(0.0);
    p->setLabel("");
    p->setTitle("Untitled");
    p->setOffset(osg::Vec3d());
    p->setColour(osg::Vec4f(1, 1, 1, 1));
    p->setTransform(osg::Matrixd());
    p->setKind(Probe::KIND_A);
    return p;
}

void expectConstructionValues(const Probe& p)
{
    // A freshly constructed Probe supplies the construction values to compare against.
    const Probe fresh;
    EXPECT_EQ(p.getFlag(), fresh.getFlag());
    EXPECT_EQ(p.getCount(), fresh.getCount());
    EXPECT_EQ(p.getMask(), fresh.getMask());
    EXPECT_EQ(p.getRatio(), fresh.getRatio());
    EXPECT_EQ(p.getDistance(), fresh.getDistance());
    EXPECT_EQ(p.getLabel(), fresh.getLabel());
    EXPECT_EQ(p.getTitle(), fresh.getTitle());
    EXPECT_EQ(p.getOffset(), fresh.getOffset());
    EXPECT_EQ(p.getColour(), fresh.getColour());
    EXPECT_EQ(p.getTransform(), fresh.getTransform());
    EXPECT_EQ(p.getKind(), fresh.getKind());
    EXPECT_EQ(p.getPayload(), nullptr);
    EXPECT_TRUE(p.extra.empty());
}

class PeramSerializers : public ::testing::TestWithParam<bool>
{};

// The library's binary reader would set every one of these to its stream default.
TEST_P(PeramSerializers, ValuesEqualToTheirDefaultsKeepTheConstructionValues)
{
    // Nothing differs from its default, so nothing is written, and no setter may run while the
    // stream is read.
    osg::ref_ptr<Probe> back = readBack(write(*probeAtDefaults(), GetParam()));
    ASSERT_TRUE(back.valid());
    EXPECT_EQ(back->setterCalls, 0);
    expectConstructionValues(*back);
}

TEST_P(PeramSerializers, ValuesThatDifferFromTheirDefaultsRoundTrip)
{
    osg::ref_ptr<Probe> p = new Probe;
    p->setFlag(false);
    p->setCount(-42);
    // These values sit away from both the construction values and the defaults: a negative count,
    // a mask with its high bits set, and an empty title.
    p->setMask(0xfffffff0u);
    p->setRatio(0.125f);
    p->setDistance(4500000.123);
    p->setLabel("Stra\xc3\x9f"
                "e \"quoted\"");
    p->setTitle("");
    p->setOffset(osg::Vec3d(-1.5, 2.25, 0.125));
    p->setColour(osg::Vec4f(0.5f, 0.25f, 0.75f, 1.0f));
    p->setTransform(osg::Matrixd::rotate(0.3, osg::Vec3d(0, 0, 1)) * osg::Matrixd::translate(10.5, -3, 2));
    p->setKind(Probe::KIND_B);
    osg::ref_ptr<osg::Group> payload = new osg::Group;
    payload->setName("payload");
    p->setPayload(payload.get());
    p->extra = {3, 1, 4};

    osg::ref_ptr<Probe> back = readBack(write(*p, GetParam()));
    ASSERT_TRUE(back.valid());
    EXPECT_FALSE(back->getFlag());
    EXPECT_EQ(back->getCount(), -42);
    EXPECT_EQ(back->getMask(), 0xfffffff0u);
    EXPECT_EQ(back->getRatio(), 0.125f);
    // 15 significant digits in the ASCII stream: 6 would give 4.5e+06.
    EXPECT_NEAR(back->getDistance(), 4500000.123, 1e-6);
    EXPECT_EQ(back->getLabel(), p->getLabel());
    EXPECT_EQ(back->getTitle(), "");
    EXPECT_EQ(back->getOffset(), p->getOffset());
    EXPECT_EQ(back->getColour(), p->getColour());
    EXPECT_EQ(back->getKind(), Probe::KIND_B);
    ASSERT_NE(back->getPayload(), nullptr);
    EXPECT_EQ(back->getPayload()->getName(), "payload");
    EXPECT_EQ(back->extra, p->extra);
    // The ASCII form carries 15 significant digits, so its matrix entries come back within 1e-13.
    // The binary form must give exactly the same doubles.
    for (int i = 0; i < 16; ++i)
    {
        if (GetParam())
            EXPECT_NEAR(back->getTransform().ptr()[i], p->getTransform().ptr()[i], 1e-13) << i;
        else
            EXPECT_EQ(back->getTransform().ptr()[i], p->getTransform().ptr()[i]) << i;
    }
}

// A number outside the enumeration would otherwise become an invalid enumerator.
TEST_P(PeramSerializers, AnUnknownEnumeratorIsIgnored)
{
    osg::ref_ptr<Probe> p = new Probe;
    // 3 is one past KIND_C, the last known enumerator.
    p->setKind(static_cast<Probe::Kind>(3));
    osg::ref_ptr<Probe> back = readBack(write(*p, GetParam()));
    ASSERT_TRUE(back.valid());
    // The unknown value is skipped, so the Kind keeps its construction value KIND_C.
    EXPECT_EQ(back->getKind(), Probe::KIND_C);
}

// Runs each parameterised test twice, named Binary for false and Ascii for true.
INSTANTIATE_TEST_SUITE_P(Streams, PeramSerializers, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Ascii" : "Binary"; });

TEST(PeramSerializersAscii, WritesOnlyPropertiesThatDifferFromTheirDefaults)
{
    const std::string atDefaults = write(*probeAtDefaults(), true);
    // At defaults, none of the property names may appear anywhere in the written text.
    for (const char* name : kNames) EXPECT_EQ(atDefaults.find(name), std::string::npos) << name << "\n" << atDefaults;

    osg::ref_ptr<Probe> p = probeAtDefaults();
    p->setRatio(60.0f);
    const std::string one = write(*p, true);
    // Once only Ratio differs from its default, Ratio must be the only name present.
    for (const char* name : kNames)
        EXPECT_EQ(one.find(name) != std::string::npos, std::string(name) == "Ratio") << name << "\n" << one;
}

// A stream cut short must not hand half-read values to the setters.
TEST(PeramSerializersBinary, ATruncatedStreamSetsNothingAfterTheCut)
{
    osg::ref_ptr<Probe> p = new Probe;
    p->setCount(77);
    p->setLabel("a label long enough to be cut through the middle of its characters");
    const std::string whole = write(*p, false);
    // The cut falls ten bytes into the label's characters, so the string is only partly present.
    const std::size_t at = whole.find("a label") + 10;
    ASSERT_LT(at, whole.size());
    osg::ref_ptr<Probe> back = readBack(whole.substr(0, at));
    // The reader may reject the cut stream entirely. Only when it does return an object must Label
    // and the later Title keep their construction values.
    if (back.valid())
    {
        EXPECT_EQ(back->getLabel(), "Unknown");
        EXPECT_EQ(back->getTitle(), "Untitled");
    }
}

TEST(StreamWriting, AsciiOptionsSelectAsciiThroughThePluginDataAndAskFor15Digits)
{
    // The base options already hold an option string, to check that precision is appended to it.
    osg::ref_ptr<osgDB::Options> base = new osgDB::Options("WriteImageHint=IncludeData");
    osg::ref_ptr<osgDB::Options> options = makeAsciiStreamOptions(base.get());
    EXPECT_EQ(options->getPluginStringData("fileType"), "Ascii");
    // The precision setting is appended to the existing option string, separated by a space.
    EXPECT_EQ(options->getOptionString(), "WriteImageHint=IncludeData precision 15");
    // The base options stay unchanged, so the ASCII options are a separate object.
    EXPECT_EQ(base->getOptionString(), "WriteImageHint=IncludeData");
    EXPECT_EQ(makeFileWriteOptions()->getOptionString(), "precision 15");
}
}
