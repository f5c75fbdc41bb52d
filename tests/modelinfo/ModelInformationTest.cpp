/*
 * Checks ModelInformation as a scene graph node: its class identity, the serializer wrapper
 * registered under "::ModelInformation" with its 24 properties in order, and cloning. roundTrip
 * writes a root whose first child is a plain group and whose second is the record through
 * writeNodeStream, then reads it back with the reader for the osgb extension and returns the
 * second child. Each stream test runs twice, binary and ascii, and expectSameRecord compares every
 * getter; the matrix must match exactly except for ascii, where a 1e-9 tolerance applies. The
 * ascii writer must leave out properties still at their defaults.
 */
#include "common/StreamWriting.h"
#include "modelinfo/ModelInformation.h"

#include <gtest/gtest.h>

#include <osg/Group>
#include <osgDB/ObjectWrapper>
#include <osgDB/Registry>

#include <sstream>

namespace
{
osg::ref_ptr<osg::Node> readBack(const std::string& bytes)
{
    std::istringstream in(bytes, std::ios::binary);
    // A missing osgb reader gives null, so the caller's ASSERT fails instead of the test crashing.
    osgDB::ReaderWriter* rw = osgDB::Registry::instance()->getReaderWriterForExtension("osgb");
    if (!rw) return nullptr;
    return rw->readNode(in, nullptr).getNode();
}

std::string write(const osg::Node& node, bool ascii)
{
    std::ostringstream out(std::ios::binary);
    // A failed write is recorded here, but whatever was written is still returned.
    EXPECT_TRUE(writeNodeStream(node, out, ascii));
    return out.str();
}

// A model root holding one record, written and read back in one stream.
osg::ref_ptr<ModelInformation> roundTrip(ModelInformation* info, bool ascii)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(new osg::Group);
    root->addChild(info);
    osg::ref_ptr<osg::Node> back = readBack(write(*root, ascii));
    osg::Group* group = back.valid() ? back->asGroup() : nullptr;
    // Anything other than a group with exactly two children counts as a failed read.
    if (!group || group->getNumChildren() != 2) return nullptr;
    return dynamic_cast<ModelInformation*>(group->getChild(1));
}

void expectSameRecord(const ModelInformation& a, const ModelInformation& b, bool exactMatrix)
{
    EXPECT_EQ(a.getModelName(), b.getModelName());
    EXPECT_EQ(a.getReleaseDateVersion(), b.getReleaseDateVersion());
    EXPECT_EQ(a.getProjectDate(), b.getProjectDate());
    EXPECT_EQ(a.getPrimaryAuthors(), b.getPrimaryAuthors());
    EXPECT_EQ(a.getContributors(), b.getContributors());
    EXPECT_EQ(a.getPlaceofPublication(), b.getPlaceofPublication());
    EXPECT_EQ(a.getAccessInformationURL(), b.getAccessInformationURL());
    EXPECT_EQ(a.getBrandingOn(), b.getBrandingOn());
    EXPECT_EQ(a.getLoopOn(), b.getLoopOn());
    EXPECT_EQ(a.getCollisionOn(), b.getCollisionOn());
    EXPECT_EQ(a.getNBarOn(), b.getNBarOn());
    EXPECT_EQ(a.getEBarOn(), b.getEBarOn());
    EXPECT_EQ(a.getSRCustomized(), b.getSRCustomized());
    // The matrix is compared element by element over all 16 entries.
    for (int i = 0; i < 16; ++i)
    {
        if (exactMatrix)
            EXPECT_EQ(a.getInitialMatrix().ptr()[i], b.getInitialMatrix().ptr()[i]) << "element " << i;
        else
            EXPECT_NEAR(a.getInitialMatrix().ptr()[i], b.getInitialMatrix().ptr()[i], 1e-9) << "element " << i;
    }
    EXPECT_EQ(a.getSRSelection(), b.getSRSelection());
    EXPECT_EQ(a.getCustomizedSRX(), b.getCustomizedSRX());
    EXPECT_EQ(a.getCustomizedSRY(), b.getCustomizedSRY());
    EXPECT_EQ(a.getLockCCreator(), b.getLockCCreator());
    EXPECT_EQ(a.getLockRestrict2Current(), b.getLockRestrict2Current());
    EXPECT_EQ(a.getFieldView(), b.getFieldView());
    EXPECT_EQ(a.getEyeHeight(), b.getEyeHeight());
    EXPECT_EQ(a.getNearClip(), b.getNearClip());
    EXPECT_EQ(a.getFarClip(), b.getFarClip());
    EXPECT_EQ(a.getFlightAccFactor(), b.getFlightAccFactor());
}

// Every field away from its construction value, with the custom start resolution of a
// common screen and text in several scripts.
osg::ref_ptr<ModelInformation> authoredRecord()
{
    osg::ref_ptr<ModelInformation> info = new ModelInformation;
    info->setModelName("K\xc3\xb6lner Dom \xe2\x80\x94 \xe5\xa4\xa7\xe8\x81\x96\xe5\xa0\x82");
    info->setReleaseDateVersion("v2.1 \"final\"");
    info->setProjectDate("2026-12-15");
    info->setPrimaryAuthors("Ana \xc3\x81lvarez; J\xc3\xb8rgen");
    info->setContributors("line one\nline two");
    info->setPlaceofPublication("Z\xc3\xbcrich");
    info->setAccessInformationURL("https://example.org/model?id=7&lang=de");
    info->setBrandingOn(false);
    info->setLoopOn(false);
    info->setCollisionOn(false);
    info->setNBarOn(false);
    info->setEBarOn(false);
    info->setSRCustomized(true);
    // A large, long-fraction translation with a third in z makes any rounding of the matrix by a
    // writer visible; the quote in the version and the newline in the contributors test escaping
    // in the ascii stream.
    info->setInitialMatrix(osg::Matrixd::rotate(0.7, osg::Vec3d(0.3, 0.2, 1.0)) *
                           osg::Matrixd::translate(4500000.123456789, -271.828182845, 1.0 / 3.0));
    info->setSRSelection(3);
    info->setCustomizedSRX(1600);
    info->setCustomizedSRY(1080);
    info->setLockCCreator(true);
    info->setLockRestrict2Current(true);
    info->setFieldView(60.5f);
    info->setEyeHeight(1.75f);
    info->setNearClip(0.25f);
    info->setFarClip(12345.5f);
    info->setFlightAccFactor(2.5f);
    return info;
}

/** The stored properties of the record, in the order of its wrapper. */
const char* const kPropertyNames[] = {"ModelName",
                                      "ReleaseDateVersion",
                                      "ProjectDate",
                                      "PrimaryAuthors",
                                      "Contributors",
                                      "PlaceofPublication",
                                      "AccessInformationURL",
                                      "InitialMatrix",
                                      "BrandingOn",
                                      "LoopOn",
                                      "CollisionOn",
                                      "NBarOn",
                                      "EBarOn",
                                      "SRCustomized",
                                      "SRSelection",
                                      "CustomizedSRX",
                                      "CustomizedSRY",
                                      "LockCCreator",
                                      "LockRestrict2Current",
                                      "FieldView",
                                      "EyeHeight",
                                      "NearClip",
                                      "FarClip",
                                      "FlightAccFactor"};

TEST(ModelInformation, IsStoredAsColonColonModelInformationWithTheOrderedProperties)
{
    osg::ref_ptr<ModelInformation> info = new ModelInformation;
    EXPECT_STREQ(info->className(), "ModelInformation");
    // The library name is empty, and the wrapper lookup below puts that empty name before "::".
    EXPECT_STREQ(info->libraryName(), "");
    EXPECT_FALSE(info->isSameKindAs(new osg::Node));
    EXPECT_TRUE(info->isSameKindAs(new ModelInformation));
    EXPECT_EQ(info->getNumParents(), 0u);

    osgDB::ObjectWrapper* wrapper =
        osgDB::Registry::instance()->getObjectWrapperManager()->findWrapper("::ModelInformation");
    ASSERT_NE(wrapper, nullptr);
    std::vector<std::string> associates;
    for (const auto& a : wrapper->getAssociates()) associates.push_back(a._name);
    // Associates are the wrappers applied in turn: the Object and Node bases first, then the
    // record's own.
    EXPECT_EQ(associates, (std::vector<std::string>{"osg::Object", "osg::Node", "::ModelInformation"}));

    // The expected serializer type codes in kPropertyNames order, compared as plain integers.
    const int types[] = {26, 26, 26, 26, 26, 26, 26, 23, 5, 5, 5, 5, 5, 5, 10, 10, 10, 5, 5, 12, 12, 12, 12, 12};
    ASSERT_EQ(wrapper->getSerializerList().size(), 24u);
    ASSERT_EQ(wrapper->getTypeList().size(), 24u);
    for (int i = 0; i < 24; ++i)
    {
        EXPECT_EQ(wrapper->getSerializerList()[i]->getName(), kPropertyNames[i]);
        EXPECT_EQ(wrapper->getTypeList()[i], types[i]) << kPropertyNames[i];
    }
}

TEST(ModelInformation, CopiesStayRecords)
{
    osg::ref_ptr<ModelInformation> info = authoredRecord();
    // A DEEP_COPY_ALL clone must still be a ModelInformation with every field equal, including an
    // exact matrix.
    osg::ref_ptr<osg::Object> copy = info->clone(osg::CopyOp::DEEP_COPY_ALL);
    ModelInformation* record = dynamic_cast<ModelInformation*>(copy.get());
    ASSERT_NE(record, nullptr);
    expectSameRecord(*record, *info, true);
    // cloneType gives a default record, not a copy of the authored values.
    osg::ref_ptr<osg::Object> fresh = info->cloneType();
    ASSERT_NE(dynamic_cast<ModelInformation*>(fresh.get()), nullptr);
    expectSameRecord(*static_cast<ModelInformation*>(fresh.get()),
                     *osg::ref_ptr<ModelInformation>(new ModelInformation), true);
}

class ModelInformationStreams : public ::testing::TestWithParam<bool>
{};

TEST_P(ModelInformationStreams, ANewRecordReadsBackAsANewRecord)
{
    osg::ref_ptr<ModelInformation> back = roundTrip(new ModelInformation, GetParam());
    ASSERT_TRUE(back.valid());
    expectSameRecord(*back, *osg::ref_ptr<ModelInformation>(new ModelInformation), true);
}

// Including the custom resolution 1600 x 1080, whose old stream defaults lost it.
TEST_P(ModelInformationStreams, AnAuthoredRecordReadsBackFieldForField)
{
    osg::ref_ptr<ModelInformation> info = authoredRecord();
    osg::ref_ptr<ModelInformation> back = roundTrip(info.get(), GetParam());
    ASSERT_TRUE(back.valid());
    // The matrix must match exactly only in the binary stream; the ascii stream is held to within
    // 1e-9.
    expectSameRecord(*back, *info, !GetParam());
}

TEST_P(ModelInformationStreams, OddValuesRoundTrip)
{
    osg::ref_ptr<ModelInformation> info = new ModelInformation;
    // A negative custom height and a zero field of view are stored and read back as given, without
    // any check on the way.
    info->setSRCustomized(true);
    info->setCustomizedSRX(1280);
    info->setCustomizedSRY(-1);
    info->setFieldView(0.0f);
    osg::ref_ptr<ModelInformation> back = roundTrip(info.get(), GetParam());
    ASSERT_TRUE(back.valid());
    expectSameRecord(*back, *info, true);
}

// Names each run: the ascii stream is "Osgt" and the binary stream "Peram".
INSTANTIATE_TEST_SUITE_P(Streams, ModelInformationStreams, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Osgt" : "Peram"; });

TEST(ModelInformationAscii, WritesOnlyWhatDiffersFromTheDefaults)
{
    osg::ref_ptr<ModelInformation> info = new ModelInformation;
    const std::string fresh = write(*info, true);
    EXPECT_NE(fresh.find("::ModelInformation"), std::string::npos) << fresh;
    // A fresh record's ascii output names the class but no property, so defaults are left out.
    for (const char* name : kPropertyNames) EXPECT_EQ(fresh.find(name), std::string::npos) << name << "\n" << fresh;

    info->setFieldView(60.0f);
    const std::string changed = write(*info, true);
    EXPECT_NE(changed.find("FieldView 60"), std::string::npos) << changed;
    for (const char* name : kPropertyNames)
    {
        // After changing only the field of view, FieldView is the one property written, with value
        // 60.
        EXPECT_EQ(changed.find(name) != std::string::npos, std::string(name) == "FieldView") << name;
    }
}

TEST(ModelInformation, AStoredResolutionSelectionOutsideTheListMeansTheFirstEntry)
{
    osg::ref_ptr<ModelInformation> record = new ModelInformation;
    ModelInformation& info = *record;
    // Each pair is a stored selection and the expected result for a list of 5 entries: 0 and 4 are
    // kept, while 5, -1 and the int maximum all map to 0.
    const std::pair<int, int> cases[] = {{0, 0}, {4, 4}, {5, 0}, {-1, 0}, {2147483647, 0}};
    for (const auto& c : cases)
    {
        info.setSRSelection(c.first);
        EXPECT_EQ(info.getSRSelectionWithin(5), c.second) << c.first;
    }
}
}
