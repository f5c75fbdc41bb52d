/*
 * Checks that a particle system's state set and its templates' tile ranges survive a round trip
 * through the binary stream while a ParticleStateCarrier is alive during the write. It also checks
 * that ModelFileReader::readPeramBytes applies the carriers and then strips them. Smoke builds the
 * scene, programStream writes it and readBack reads it. systemOf, emitterOf and tiles pick the
 * results out by child position, so they depend on Smoke's layout. The second test plants
 * malformed carriers by hand and expects each one to be dropped, leaving the system as the plain
 * stream gives it, or else the load to fail with its reason.
 */
#include "loading/ParticleStateCarrier.h"

#include "common/StreamWriting.h"
#include "loading/ModelFileReader.h"

#include <gtest/gtest.h>
#include <osg/BlendFunc>
#include <osg/Geode>
#include <osg/Texture2D>
#include <osgDB/Registry>
#include <osgParticle/ModularEmitter>
#include <osgParticle/ParticleSystem>

#include <functional>
#include <sstream>

namespace
{
/** Glowing smoke: a particle system textured, blended onto what is behind it and unlit, tiled
    four by four, and the emitter of it with a template of its own on the first two tiles. */
struct Smoke
{
    // Child 0 of root is the geode holding system and child 1 is emitter; systemOf and emitterOf
    // find them by exactly these positions.
    osg::ref_ptr<osg::Group> root = new osg::Group;
    osg::ref_ptr<osgParticle::ParticleSystem> system = new osgParticle::ParticleSystem;
    osg::ref_ptr<osgParticle::ModularEmitter> emitter = new osgParticle::ModularEmitter;

    Smoke()
    {
        osg::StateSet* state = system->getOrCreateStateSet();
        osg::ref_ptr<osg::Image> image = new osg::Image;
        // The image only needs a width: the test later checks that the read texture's image is 4
        // wide.
        image->allocateImage(4, 4, 1, GL_RGBA, GL_UNSIGNED_BYTE);
        state->setTextureAttributeAndModes(0, new osg::Texture2D(image.get()));
        state->setAttributeAndModes(new osg::BlendFunc(GL_SRC_ALPHA, GL_ONE));
        state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
        // Four by four makes sixteen tiles; the carried read is expected to give the default
        // template 0 to 16, the plain read 0 to 17.
        system->getDefaultParticleTemplate().setTextureTile(4, 4);
        osg::ref_ptr<osg::Geode> geode = new osg::Geode;
        geode->addDrawable(system.get());
        root->addChild(geode.get());

        osgParticle::Particle own;
        // This range differs from the system's default template, so reading back 0 to 1 for the
        // emitter shows that its own template travelled.
        own.setTextureTileRange(2, 2, 0, 1);
        emitter->setParticleTemplate(own);
        emitter->setParticleSystem(system.get());
        root->addChild(emitter.get());
    }
};

std::string programStream(const osg::Node& node)
{
    std::ostringstream out;
    // EXPECT rather than ASSERT: a failed write is recorded, and whatever bytes reached out are
    // still returned so the caller goes on.
    EXPECT_TRUE(writeNodeStream(node, out, false));
    return out.str();
}

ModelFileReader::Result readBack(const std::string& bytes) { return ModelFileReader::readPeramBytes(bytes); }

osgParticle::ParticleSystem* systemOf(osg::Node* root)
{
    // Each step yields null when the scene has another shape, so a bad read fails the ASSERT_TRUE
    // on the result instead of crashing.
    osg::Group* group = root ? root->asGroup() : nullptr;
    osg::Group* geode = group && group->getNumChildren() > 0 ? group->getChild(0)->asGroup() : nullptr;
    return geode && geode->getNumChildren() > 0 ? dynamic_cast<osgParticle::ParticleSystem*>(geode->getChild(0))
                                                : nullptr;
}

osgParticle::Emitter* emitterOf(osg::Node* root)
{
    osg::Group* group = root ? root->asGroup() : nullptr;
    return group && group->getNumChildren() > 1 ? dynamic_cast<osgParticle::Emitter*>(group->getChild(1)) : nullptr;
}

std::pair<int, int> tiles(const osgParticle::Particle& particle)
{
    return {particle.getStartTile(), particle.getEndTile()};
}
}

// The stream's wrapper of a particle system writes no state, and its reader takes a template's
// number of tiles for its last tile; the carrier brings both over and leaves no trace in either scene.
TEST(ParticleStateCarrierTest, StateAndTilesTravelThroughTheStreamAndTheCarriersLeaveTheScene)
{
    Smoke smoke;
    const std::string plain = programStream(*smoke.root);
    std::string carried;
    {
        // The carrier is scoped: while it lives the stream holds the extras, and its destruction
        // must put the scene back, as the checks after the block require.
        ParticleStateCarrier carrier(*smoke.root);
        // Two carriers: one for the particle system and one for the emitter.
        EXPECT_EQ(carrier.getNumCarried(), 2u);
        carried = programStream(*smoke.root);
    }
    EXPECT_FALSE(smoke.system->getUserDataContainer()) << "the live scene is as it was";
    EXPECT_FALSE(smoke.emitter->getUserDataContainer());
    // Byte equality with the stream written before the carrier existed shows that nothing of it
    // remains.
    EXPECT_EQ(programStream(*smoke.root), plain);

    ModelFileReader::Result lost = readBack(plain);
    ASSERT_EQ(lost.status, ModelFileReader::READ_OK) << lost.detail;
    ASSERT_TRUE(systemOf(lost.node.get()));
    EXPECT_FALSE(systemOf(lost.node.get())->getStateSet()) << "the library's stream keeps no state of its own";
    // Without carriers the state set is gone and the range comes out as 0 to 17, one past the
    // sixteen tiles.
    EXPECT_EQ(tiles(systemOf(lost.node.get())->getDefaultParticleTemplate()), std::make_pair(0, 17));

    ModelFileReader::Result read = readBack(carried);
    ASSERT_EQ(read.status, ModelFileReader::READ_OK) << read.detail;
    osgParticle::ParticleSystem* system = systemOf(read.node.get());
    ASSERT_TRUE(system);
    const osg::StateSet* state = system->getStateSet();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->getMode(GL_LIGHTING), osg::StateAttribute::OFF);
    const osg::BlendFunc* blend =
        dynamic_cast<const osg::BlendFunc*>(state->getAttribute(osg::StateAttribute::BLENDFUNC));
    ASSERT_TRUE(blend);
    EXPECT_EQ(blend->getDestination(), static_cast<GLenum>(GL_ONE));
    const osg::Texture2D* texture =
        dynamic_cast<const osg::Texture2D*>(state->getTextureAttribute(0, osg::StateAttribute::TEXTURE));
    ASSERT_TRUE(texture && texture->getImage());
    EXPECT_EQ(texture->getImage()->s(), 4);
    EXPECT_EQ(tiles(system->getDefaultParticleTemplate()), std::make_pair(0, 16));
    ASSERT_TRUE(emitterOf(read.node.get()));
    EXPECT_EQ(tiles(emitterOf(read.node.get())->getParticleTemplate()), std::make_pair(0, 1));
    // The reader removes the carriers after applying them, so none leak into the loaded scene.
    EXPECT_FALSE(system->getUserDataContainer());
    EXPECT_FALSE(emitterOf(read.node.get())->getUserDataContainer());

    // The library's own reader still reads the stream; it sees the carriers as user objects.
    osgDB::ReaderWriter* reader = osgDB::Registry::instance()->getReaderWriterForExtension("osgb");
    ASSERT_TRUE(reader);
    std::istringstream in(carried);
    // The osgb plug-in reads the carried bytes directly and must still accept them, showing the
    // carrier as user object 0 under kCarrierName.
    osgDB::ReaderWriter::ReadResult library = reader->readNode(in, nullptr);
    ASSERT_TRUE(library.validNode());
    ASSERT_TRUE(systemOf(library.getNode()));
    ASSERT_TRUE(systemOf(library.getNode())->getUserDataContainer());
    EXPECT_EQ(systemOf(library.getNode())->getUserDataContainer()->getUserObject(0)->getName(),
              ParticleStateCarrier::kCarrierName);
}

// Carriers as a damaged or hostile file may hold them: what does not fit is left as the stream
// read it and the carrier is taken out all the same, and a carried state is checked as any other.
TEST(ParticleStateCarrierTest, CarriersThatDoNotFitAreLeftOutAndACarriedStateIsChecked)
{
    struct Case
    {
        const char* what;
        std::function<void(osg::DefaultUserDataContainer&)> carry;
        bool onGroup;
        const char* refusal; // empty when the file loads
    };
    const Case cases[] = {
        {"a last tile past the tiles", [](osg::DefaultUserDataContainer& c) { c.addDescription("0 17"); }, false, ""},
        {"a tile range backwards", [](osg::DefaultUserDataContainer& c) { c.addDescription("3 2"); }, false, ""},
        {"a range that is no number",
         [](osg::DefaultUserDataContainer& c) { c.addDescription("0 99999999999999999999"); }, false, ""},
        {"a range with more after it", [](osg::DefaultUserDataContainer& c) { c.addDescription("0 1 2"); }, false, ""},
        {"no range at all", [](osg::DefaultUserDataContainer&) {}, false, ""},
        {"a carrier on a group",
         [](osg::DefaultUserDataContainer& c) {
             c.addDescription("0 1");
             c.addUserObject(new osg::StateSet);
         },
         true, ""},
        {"a carried object that is no state",
         [](osg::DefaultUserDataContainer& c) {
             // A range past the tiles and a Geode where a state set belongs are both in one
             // carrier, which is dropped as a whole.
             c.addDescription("0 99");
             c.addUserObject(new osg::Geode);
         },
         false, ""},
        {"a carried state GL does not know",
         [](osg::DefaultUserDataContainer& c) {
             c.addDescription("0 1");
             osg::StateSet* state = new osg::StateSet;
             // 12345 is no blend factor GL knows; only this case must fail the load, because a
             // carried state is checked like any state read from a file.
             state->setAttribute(new osg::BlendFunc(GL_SRC_ALPHA, 12345));
             c.addUserObject(state);
         },
         false, "a blend function GL does not know"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Smoke smoke;
        // Removing the live state set means any state set found after reading could only have come
        // from a carrier.
        smoke.system->setStateSet(nullptr);
        osg::ref_ptr<osg::DefaultUserDataContainer> carrier = new osg::DefaultUserDataContainer;
        carrier->setName(ParticleStateCarrier::kCarrierName);
        c.carry(*carrier);
        osg::Node* holder = c.onGroup ? smoke.root.get() : static_cast<osg::Node*>(smoke.system.get());
        holder->getOrCreateUserDataContainer()->addUserObject(carrier.get());

        ModelFileReader::Result read = readBack(programStream(*smoke.root));
        // A non-empty refusal marks the failing case, whose detail must contain that reason.
        if (*c.refusal)
        {
            EXPECT_EQ(read.status, ModelFileReader::READ_FAILED);
            EXPECT_NE(read.detail.find(c.refusal), std::string::npos) << read.detail;
            continue;
        }
        ASSERT_EQ(read.status, ModelFileReader::READ_OK) << read.detail;
        osgParticle::ParticleSystem* system = systemOf(read.node.get());
        ASSERT_TRUE(system);
        // Every other case loads with the range as the stream read it, no state set, and no user
        // data on the system or the root: the carrier is removed even though it was not applied.
        EXPECT_EQ(tiles(system->getDefaultParticleTemplate()), std::make_pair(0, 17)) << "as the stream read it";
        EXPECT_FALSE(system->getStateSet());
        EXPECT_FALSE(system->getUserDataContainer());
        EXPECT_FALSE(read.node->getUserDataContainer());
    }
}
