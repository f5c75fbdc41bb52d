// Models of the library's animation and particle kits, made with the library's own classes and written
// by its own writers in each format that holds them, read through the loading road: they load with
// their classes, the kits still move them, and damaged ones are refused with a reason.

#include "loading/ModelFileReader.h"
#include "scene/ModelPreparationVisitor.h"
#include "support/SceneFixtures.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <osg/CullFace>
#include <osg/FrameStamp>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Material>
#include <osg/MatrixTransform>
#include <osg/PolygonMode>
#include <osg/Texture2D>
#include <osgAnimation/BasicAnimationManager>
#include <osgAnimation/Bone>
#include <osgAnimation/MorphGeometry>
#include <osgAnimation/RigGeometry>
#include <osgAnimation/Skeleton>
#include <osgAnimation/StackedQuaternionElement>
#include <osgAnimation/StackedTranslateElement>
#include <osgAnimation/UpdateBone>
#include <osgAnimation/UpdateMaterial>
#include <osgDB/FileNameUtils>
#include <osgDB/ReadFile>
#include <osgDB/Registry>
#include <osgDB/WriteFile>
#include <osgFX/Cartoon>
#include <osgFX/Outline>
#include <osgFX/SpecularHighlights>
#include <osgParticle/BoxPlacer>
#include <osgParticle/ForceOperator>
#include <osgParticle/ModularEmitter>
#include <osgParticle/ModularProgram>
#include <osgParticle/ParticleSystem>
#include <osgParticle/ParticleSystemUpdater>
#include <osgParticle/RadialShooter>
#include <osgParticle/RandomRateCounter>
#include <osgUtil/SceneView>

#include <algorithm>
#include <functional>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace
{
/** A strip of two quads along y, with normals: four vertices at each of three heights. */
osg::ref_ptr<osg::Geometry> strip()
{
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array;
    for (int row = 0; row < 3; ++row)
        for (float x : {0.f, 1.f})
        {
            vertices->push_back(osg::Vec3(x, 0.f, static_cast<float>(row)));
            normals->push_back(osg::Vec3(0.f, -1.f, 0.f));
        }
    geometry->setVertexArray(vertices.get());
    geometry->setNormalArray(normals.get(), osg::Array::BIND_PER_VERTEX);
    geometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLE_STRIP, 0, 6));
    return geometry;
}

osgAnimation::Bone* bone(const std::string& name, const osg::Vec3& at)
{
    osgAnimation::Bone* bone = new osgAnimation::Bone(name);
    osgAnimation::UpdateBone* update = new osgAnimation::UpdateBone(name);
    update->getStackedTransforms().push_back(new osgAnimation::StackedTranslateElement("translate", at));
    update->getStackedTransforms().push_back(new osgAnimation::StackedQuaternionElement("quaternion"));
    bone->setUpdateCallback(update);
    bone->setMatrixInSkeletonSpace(osg::Matrix::translate(at));
    bone->setInvBindMatrixInSkeletonSpace(osg::Matrix::translate(-at));
    return bone;
}

template <class T> std::vector<T*> findAll(osg::Node& root);

/** Knobs that damage a model as a broken writer or a hostile file would. */
struct Damage
{
    unsigned int influenceIndex = 5; ///< the last vertex of the strip
    bool keysBackwards = false;
    bool channelOfAnotherType = false;
    bool shortMorphTarget = false;
    float particleRate = 10.f;
    int textureUnit = 0;
    int technique = osgFX::Effect::AUTO_DETECT;
};

/** The root, driven by a manager that loops the animation given. */
osg::ref_ptr<osg::Group> playing(const osg::ref_ptr<osg::Group>& root,
                                 const osg::ref_ptr<osgAnimation::Animation>& animation)
{
    animation->setPlayMode(osgAnimation::Animation::LOOP);
    osg::ref_ptr<osgAnimation::BasicAnimationManager> manager = new osgAnimation::BasicAnimationManager;
    manager->registerAnimation(animation.get());
    root->setUpdateCallback(manager.get());
    return root;
}

/** A skeleton of two bones bending a strip, and an animation that turns the upper bone. */
osg::ref_ptr<osg::Group> skinned(const Damage& damage = Damage())
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    osgAnimation::Skeleton* skeleton = new osgAnimation::Skeleton;
    skeleton->setDefaultUpdateCallback();
    osgAnimation::Bone* lower = bone("lower", osg::Vec3());
    osgAnimation::Bone* upper = bone("upper", osg::Vec3(0.f, 0.f, 1.f));
    lower->addChild(upper);
    skeleton->addChild(lower);

    osg::ref_ptr<osgAnimation::RigGeometry> rig = new osgAnimation::RigGeometry;
    rig->setSourceGeometry(strip().get());
    osg::ref_ptr<osgAnimation::VertexInfluenceMap> influences = new osgAnimation::VertexInfluenceMap;
    for (unsigned int v = 0; v < 6; ++v)
    {
        const std::string name = v < 2 ? "lower" : "upper";
        (*influences)[name].setName(name);
        (*influences)[name].push_back(osgAnimation::VertexIndexWeight(v == 5 ? damage.influenceIndex : v, 1.f));
    }
    rig->setInfluenceMap(influences.get());
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(rig.get());
    skeleton->addChild(geode.get());
    root->addChild(skeleton);

    osg::ref_ptr<osgAnimation::Animation> animation = new osgAnimation::Animation;
    animation->setName("bend");
    if (damage.channelOfAnotherType)
    {
        osgAnimation::FloatLinearChannel* channel = new osgAnimation::FloatLinearChannel;
        channel->setName("quaternion");
        channel->setTargetName("upper");
        channel->getOrCreateSampler()->getOrCreateKeyframeContainer()->push_back(osgAnimation::FloatKeyframe(0.0, 0.f));
        animation->addChannel(channel);
    }
    else
    {
        osgAnimation::QuatSphericalLinearChannel* channel = new osgAnimation::QuatSphericalLinearChannel;
        channel->setName("quaternion");
        channel->setTargetName("upper");
        osgAnimation::QuatKeyframeContainer* keys = channel->getOrCreateSampler()->getOrCreateKeyframeContainer();
        keys->push_back(osgAnimation::QuatKeyframe(0.0, osg::Quat()));
        if (damage.keysBackwards) keys->push_back(osgAnimation::QuatKeyframe(2.0, osg::Quat(osg::PI, osg::X_AXIS)));
        keys->push_back(osgAnimation::QuatKeyframe(1.0, osg::Quat(osg::PI_2, osg::X_AXIS)));
        animation->addChannel(channel);
    }
    return playing(root, animation);
}

/** The skinned strip in the older form: the skinned mesh holds the mesh itself and has no source. */
osg::ref_ptr<osg::Group> skinnedOwnMesh(const Damage& damage = Damage())
{
    osg::ref_ptr<osg::Group> root = skinned(damage);
    osgAnimation::RigGeometry* rig = findAll<osgAnimation::RigGeometry>(*root)[0];
    osg::ref_ptr<osg::Geometry> source = rig->getSourceGeometry();
    rig->setVertexArray(source->getVertexArray());
    rig->setNormalArray(source->getNormalArray(), osg::Array::BIND_PER_VERTEX);
    rig->addPrimitiveSet(source->getPrimitiveSet(0));
    rig->setSourceGeometry(nullptr);
    return root;
}

/** The skinned strip whose material is animated too: its diffuse colour turns from red to green. */
osg::ref_ptr<osg::Group> skinnedWithMaterial(const Damage& damage = Damage())
{
    osg::ref_ptr<osg::Group> root = skinned(damage);
    osg::ref_ptr<osg::Material> material = new osg::Material;
    material->setName("paint");
    material->setUpdateCallback(new osgAnimation::UpdateMaterial("paint"));
    // The source mesh and the skinned one share the state: the animation manager links the skinned
    // mesh's, and the kit gives it the source's at its first update.
    osgAnimation::RigGeometry* rig = findAll<osgAnimation::RigGeometry>(*root)[0];
    rig->getSourceGeometry()->getOrCreateStateSet()->setAttributeAndModes(material.get());
    rig->setStateSet(rig->getSourceGeometry()->getStateSet());

    osgAnimation::Vec4LinearChannel* channel = new osgAnimation::Vec4LinearChannel;
    channel->setName("diffuse");
    channel->setTargetName("paint");
    osgAnimation::Vec4KeyframeContainer* keys = channel->getOrCreateSampler()->getOrCreateKeyframeContainer();
    keys->push_back(osgAnimation::Vec4Keyframe(0.0, osg::Vec4(1.f, 0.f, 0.f, 1.f)));
    keys->push_back(osgAnimation::Vec4Keyframe(1.0, osg::Vec4(0.f, 1.f, 0.f, 1.f)));
    auto* manager = dynamic_cast<osgAnimation::BasicAnimationManager*>(root->getUpdateCallback());
    manager->getAnimationList()[0]->addChannel(channel);
    return root;
}

/** A strip blended with a target that is pushed out along -y, and an animation of the target's weight. */
osg::ref_ptr<osg::Group> morphing(const Damage& damage = Damage())
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    osg::ref_ptr<osgAnimation::MorphGeometry> morph = new osgAnimation::MorphGeometry(*strip());
    osg::ref_ptr<osg::Geometry> target = strip();
    osg::Vec3Array* moved = static_cast<osg::Vec3Array*>(target->getVertexArray());
    for (osg::Vec3& v : *moved) v.y() -= 1.f;
    if (damage.shortMorphTarget)
    {
        // A target is only read for its vertices: it draws nothing of its own.
        moved->resize(3);
        target->removePrimitiveSet(0, target->getNumPrimitiveSets());
    }
    morph->addMorphTarget(target.get(), 0.f);
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(morph.get());
    osgAnimation::UpdateMorph* update = new osgAnimation::UpdateMorph("morph");
    update->addTarget("morph");
    geode->setUpdateCallback(update);
    root->addChild(geode.get());

    osg::ref_ptr<osgAnimation::Animation> animation = new osgAnimation::Animation;
    animation->setName("swell");
    osgAnimation::FloatLinearChannel* channel = new osgAnimation::FloatLinearChannel;
    channel->setName("0");
    channel->setTargetName("morph");
    osgAnimation::FloatKeyframeContainer* keys = channel->getOrCreateSampler()->getOrCreateKeyframeContainer();
    keys->push_back(osgAnimation::FloatKeyframe(0.0, 0.f));
    keys->push_back(osgAnimation::FloatKeyframe(1.0, 1.f));
    animation->addChannel(channel);
    return playing(root, animation);
}

/** Smoke from a box: a particle system, an emitter, a program that pushes the particles, an updater. */
osg::ref_ptr<osg::Group> particles(const Damage& damage = Damage())
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    osg::ref_ptr<osgParticle::ParticleSystem> system = new osgParticle::ParticleSystem;
    system->getDefaultParticleTemplate().setLifeTime(5.0);
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(system.get());
    root->addChild(geode.get());

    osg::ref_ptr<osgParticle::ModularEmitter> emitter = new osgParticle::ModularEmitter;
    emitter->setParticleSystem(system.get());
    osgParticle::RandomRateCounter* counter = new osgParticle::RandomRateCounter;
    counter->setRateRange(damage.particleRate, damage.particleRate);
    emitter->setCounter(counter);
    osgParticle::BoxPlacer* placer = new osgParticle::BoxPlacer;
    placer->setXRange(-1.f, 1.f);
    emitter->setPlacer(placer);
    emitter->setShooter(new osgParticle::RadialShooter);
    osg::ref_ptr<osg::MatrixTransform> at = new osg::MatrixTransform(osg::Matrix::translate(0.f, 0.f, 1.f));
    at->addChild(emitter.get());
    root->addChild(at.get());

    osg::ref_ptr<osgParticle::ModularProgram> program = new osgParticle::ModularProgram;
    program->setParticleSystem(system.get());
    osgParticle::ForceOperator* force = new osgParticle::ForceOperator;
    force->setForce(osg::Vec3(0.f, 0.f, 0.5f));
    program->addOperator(force);
    root->addChild(program.get());

    osg::ref_ptr<osgParticle::ParticleSystemUpdater> updater = new osgParticle::ParticleSystemUpdater;
    updater->addParticleSystem(system.get());
    root->addChild(updater.get());
    return root;
}

/** A strip seen through three effects: outlined, drawn as a cartoon, with specular highlights. */
osg::ref_ptr<osg::Group> effects(const Damage& damage = Damage())
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(strip().get());
    osg::ref_ptr<osgFX::Outline> outline = new osgFX::Outline;
    outline->setWidth(3.f);
    outline->addChild(geode.get());
    osg::ref_ptr<osgFX::Cartoon> cartoon = new osgFX::Cartoon;
    cartoon->selectTechnique(damage.technique);
    cartoon->addChild(geode.get());
    osg::ref_ptr<osgFX::SpecularHighlights> shiny = new osgFX::SpecularHighlights;
    shiny->setTextureUnit(damage.textureUnit);
    shiny->addChild(geode.get());
    root->addChild(outline.get());
    root->addChild(cartoon.get());
    root->addChild(shiny.get());
    return root;
}

/** Every object of a class in the scene: the nodes, their callbacks and the drawables. */
template <class T> std::vector<T*> findAll(osg::Node& root)
{
    struct Finder : osg::NodeVisitor
    {
        Finder() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
        void apply(osg::Node& node) override
        {
            if (T* found = dynamic_cast<T*>(&node)) all.push_back(found);
            for (osg::Callback* c = node.getUpdateCallback(); c; c = c->getNestedCallback())
                if (T* found = dynamic_cast<T*>(c)) all.push_back(found);
            traverse(node);
        }
        std::vector<T*> all;
    } finder;
    root.accept(finder);
    return finder.all;
}

/** Runs frames at these times as the viewer does, without drawing them: the update traversal (animations,
    particle ageing) and the cull traversal (where the particle emitters and programs run). */
void update(osg::Node& root, std::initializer_list<double> times)
{
    static unsigned int frame = 0;
    osg::ref_ptr<osgUtil::SceneView> view = new osgUtil::SceneView;
    view->setDefaults();
    view->setSceneData(&root);
    view->setViewport(0, 0, 64, 64);
    view->setProjectionMatrixAsPerspective(45.0, 1.0, 0.1, 100.0);
    view->setViewMatrixAsLookAt(osg::Vec3d(0.0, -10.0, 1.0), osg::Vec3d(0.0, 0.0, 1.0), osg::Vec3d(0.0, 0.0, 1.0));
    for (double time : times)
    {
        osg::ref_ptr<osg::FrameStamp> stamp = new osg::FrameStamp;
        stamp->setFrameNumber(++frame);
        stamp->setReferenceTime(time);
        stamp->setSimulationTime(time);
        view->setFrameStamp(stamp.get());
        view->update();
        view->cull();
    }
    view->setSceneData(nullptr);
}

std::vector<osg::Vec3> verticesOf(osg::Geometry& geometry)
{
    const osg::Vec3Array* vertices = dynamic_cast<const osg::Vec3Array*>(geometry.getVertexArray());
    return vertices ? std::vector<osg::Vec3>(vertices->begin(), vertices->end()) : std::vector<osg::Vec3>();
}

/** Plays the model's stored animations: nothing stored says to, the program's user or a test does. */
void play(osg::Node& root)
{
    for (auto* manager : findAll<osgAnimation::BasicAnimationManager>(root))
        for (const auto& animation : manager->getAnimationList()) manager->playAnimation(animation.get());
}

// What a read model must hold, and that the kit still moves it.

void expectSkinnedMoves(osg::Node& root)
{
    auto rigs = findAll<osgAnimation::RigGeometry>(root);
    ASSERT_EQ(rigs.size(), 1u);
    ASSERT_TRUE(rigs[0]->getSourceGeometry());
    ASSERT_TRUE(rigs[0]->getInfluenceMap());
    EXPECT_EQ(rigs[0]->getInfluenceMap()->size(), 2u);
    EXPECT_EQ(findAll<osgAnimation::Skeleton>(root).size(), 1u);
    EXPECT_EQ(findAll<osgAnimation::Bone>(root).size(), 2u);
    ASSERT_EQ(findAll<osgAnimation::BasicAnimationManager>(root).size(), 1u);
    play(root);
    update(root, {0.0, 0.01, 0.02});
    const std::vector<osg::Vec3> rest = verticesOf(*rigs[0]);
    update(root, {0.5, 0.51});
    const std::vector<osg::Vec3> bent = verticesOf(*rigs[0]);
    ASSERT_EQ(rest.size(), 6u);
    ASSERT_EQ(bent.size(), 6u);
    EXPECT_NE(rest[5], bent[5]) << "the upper bone moves its vertices";
    EXPECT_EQ(rest[0], bent[0]) << "the lower bone keeps its own";
}

void expectSkinnedAndPaintedMoves(osg::Node& root)
{
    expectSkinnedMoves(root);
    auto rigs = findAll<osgAnimation::RigGeometry>(root);
    ASSERT_EQ(rigs.size(), 1u);
    const osg::StateSet* state = rigs[0]->getStateSet();
    const osg::Material* material =
        state ? dynamic_cast<const osg::Material*>(state->getAttribute(osg::StateAttribute::MATERIAL)) : nullptr;
    ASSERT_TRUE(material);
    ASSERT_TRUE(dynamic_cast<const osgAnimation::UpdateMaterial*>(material->getUpdateCallback()));
    const osg::Vec4 diffuse = material->getDiffuse(osg::Material::FRONT);
    EXPECT_GT(diffuse.g(), 0.2f) << "the channel turns the paint green";
    EXPECT_LT(diffuse.r(), 0.8f);
}

void expectMorphingMoves(osg::Node& root)
{
    auto morphs = findAll<osgAnimation::MorphGeometry>(root);
    ASSERT_EQ(morphs.size(), 1u);
    ASSERT_EQ(morphs[0]->getMorphTargetList().size(), 1u);
    EXPECT_EQ(findAll<osgAnimation::UpdateMorph>(root).size(), 1u);
    play(root);
    update(root, {0.0, 0.01});
    const std::vector<osg::Vec3> before = verticesOf(*morphs[0]);
    update(root, {0.5, 0.51});
    const std::vector<osg::Vec3> after = verticesOf(*morphs[0]);
    ASSERT_EQ(before.size(), 6u);
    ASSERT_EQ(after.size(), 6u);
    EXPECT_LT(after[0].y(), before[0].y() - 0.2f) << "the target's weight pulls the vertices out";
}

void expectParticlesMove(osg::Node& root)
{
    auto systems = findAll<osgParticle::ParticleSystem>(root);
    ASSERT_EQ(systems.size(), 1u);
    ASSERT_EQ(findAll<osgParticle::ModularEmitter>(root).size(), 1u);
    ASSERT_EQ(findAll<osgParticle::ModularProgram>(root).size(), 1u);
    ASSERT_EQ(findAll<osgParticle::ParticleSystemUpdater>(root).size(), 1u);
    update(root, {0.0, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5});
    EXPECT_GT(systems[0]->numParticles() - systems[0]->numDeadParticles(), 0) << "the emitter makes particles";
}

void expectEffects(osg::Node& root)
{
    EXPECT_EQ(findAll<osgFX::Outline>(root).size(), 1u);
    EXPECT_EQ(findAll<osgFX::Cartoon>(root).size(), 1u);
    ASSERT_EQ(findAll<osgFX::SpecularHighlights>(root).size(), 1u);
    EXPECT_FLOAT_EQ(findAll<osgFX::Outline>(root)[0]->getWidth(), 3.f);
}

struct Kit
{
    const char* name;
    std::function<osg::ref_ptr<osg::Group>(const Damage&)> make;
    std::function<void(osg::Node&)> expect;
    std::vector<std::string> formats;
};

const std::vector<Kit>& kits()
{
    // The ".ive" format holds none of these kits whole, and ".osg" keeps no morph updater's target
    // names (the mesh loads and stays still, as in the library's viewer); the COLLADA writer of the
    // library as installed here reports success and writes no file.
    static const std::vector<Kit> all = {
        {"skinned", &skinned, &expectSkinnedMoves, {"osgt", "osgb", "osg"}},
        {"skinned and painted", &skinnedWithMaterial, &expectSkinnedAndPaintedMoves, {"osgt", "osgb", "osg"}},
        // The library's ".osg" writer cannot write the older form (the public example.osg holds it).
        {"skinned, its own mesh", &skinnedOwnMesh, &expectSkinnedMoves, {"osgt", "osgb"}},
        {"morphing", &morphing, &expectMorphingMoves, {"osgt", "osgb"}},
        {"particles", &particles, &expectParticlesMove, {"osgt", "osgb", "osg"}},
        {"effects", &effects, &expectEffects, {"osgt", "osgb", "osg"}},
    };
    return all;
}

class NodeKitModelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = testpaths::makeTempDir("kits");
        ASSERT_FALSE(folder.empty());
        ModelFileReader::setProbeExecutable(testpaths::binaryDir() + "/bin/peram-probe");
        if (::access(ModelFileReader::probeExecutable().c_str(), X_OK) != 0)
            GTEST_SKIP() << "peram-probe is not built at " << ModelFileReader::probeExecutable();
    }

    std::string file(const std::string& name) const { return folder + "/" + name; }

    std::string folder;
};

// Each kit in each format its writers hold it in: read through the loading road, prepared as every
// loaded model is, and moved by the kit's update callbacks as the viewer runs them each frame.
TEST_F(NodeKitModelTest, ModelsOfTheKitsLoadAndMove)
{
    for (const Kit& kit : kits())
        for (const std::string& format : kit.formats)
        {
            SCOPED_TRACE(std::string(kit.name) + "." + format);
            const std::string path = file(std::string(kit.name) + "." + format);
            osg::ref_ptr<osg::Group> model = kit.make(Damage());
            ASSERT_TRUE(osgDB::writeNodeFile(*model, path));
            ModelFileReader::Result read = ModelFileReader::read(path);
            ASSERT_EQ(read.status, ModelFileReader::READ_OK) << read.detail;
            ModelPreparationVisitor prepare;
            read.node->accept(prepare);
            kit.expect(*read.node);
        }
}

// Models whose counts and indices disagree, written as the library writes them, are refused with the
// reason, whichever road they take (the probe for text streams, the bounded reader for binary ones).
TEST_F(NodeKitModelTest, DamagedModelsAreRefusedWithTheReason)
{
    struct Case
    {
        const char* what;
        std::function<osg::ref_ptr<osg::Group>()> make;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"an influence past the vertices",
         [] {
             Damage d;
             d.influenceIndex = 6;
             return skinned(d);
         },
         "names a vertex its source mesh does not have"},
        {"an influence past the vertices of the mesh it holds",
         [] {
             Damage d;
             d.influenceIndex = 6;
             return skinnedOwnMesh(d);
         },
         "names a vertex its source mesh does not have"},
        {"a material's colour driven by a channel of another value type",
         [] {
             osg::ref_ptr<osg::Group> root = skinnedWithMaterial();
             auto* manager = dynamic_cast<osgAnimation::BasicAnimationManager*>(root->getUpdateCallback());
             osgAnimation::FloatLinearChannel* channel = new osgAnimation::FloatLinearChannel;
             channel->setName("diffuse");
             channel->setTargetName("paint");
             channel->getOrCreateSampler()->getOrCreateKeyframeContainer()->push_back(
                 osgAnimation::FloatKeyframe(0.0, 1.f));
             osgAnimation::ChannelList& channels = manager->getAnimationList()[0]->getChannels();
             channels.back() = channel;
             return root;
         },
         "drives a value of another type"},
        {"key frames that run backwards",
         [] {
             Damage d;
             d.keysBackwards = true;
             return skinned(d);
         },
         "do not run forward in time"},
        {"a channel of another value type",
         [] {
             Damage d;
             d.channelOfAnotherType = true;
             return skinned(d);
         },
         "drives a value of another type"},
        {"a morph target with fewer vertices",
         [] {
             Damage d;
             d.shortMorphTarget = true;
             return morphing(d);
         },
         "not as many vertices as the mesh it morphs"},
        {"a thousand million particles a second",
         [] {
             Damage d;
             d.particleRate = 1e9f;
             return particles(d);
         },
         "more particles than can be drawn"},
        {"an effect on texture unit two million",
         [] {
             Damage d;
             d.textureUnit = 2000000;
             return effects(d);
         },
         "names a texture unit GL does not have"},
        {"an effect's third technique of two",
         [] {
             Damage d;
             d.technique = 2;
             return effects(d);
         },
         "chooses a technique it does not have"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        for (const char* format : {"osgt", "osgb"})
        {
            const Case& c = cases[i];
            SCOPED_TRACE(std::string(c.what) + " in ." + format);
            const std::string path = file("damaged" + std::to_string(i) + "." + format);
            ASSERT_TRUE(osgDB::writeNodeFile(*c.make(), path));
            ModelFileReader::Result read = ModelFileReader::read(path);
            EXPECT_EQ(read.status, ModelFileReader::READ_FAILED);
            EXPECT_FALSE(read.node.valid());
            EXPECT_NE(read.detail.find(c.reason), std::string::npos) << read.detail;
        }
}

// A binary stream whose number of vertex influences the rest of the file cannot hold: the library
// reserves that many before it reads one (16 GB here); the bounded reader refuses the number. (A
// ".peram" file is read by the bounded reader alone; an ".osgb" it refuses goes on to the probe.)
TEST_F(NodeKitModelTest, AnInfluenceCountPastTheStreamIsRefused)
{
    const std::string path = file("influences.peram");
    ASSERT_TRUE(osgDB::writeNodeFile(*skinned(), file("influences.osgb")));
    std::string bytes = fixtures::readFile(file("influences.osgb"));
    // The bone's name, as the stream stores it (its length first), and then its number of influences.
    const std::string name = std::string("\x05\x00\x00\x00", 4) + "upper";
    const std::string::size_type at = bytes.find(name + std::string("\x04\x00\x00\x00", 4));
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at + name.size(), 4, std::string("\x00\x00\x00\x80", 4));
    fixtures::writeBytes(path, bytes);

    ModelFileReader::Result read = ModelFileReader::read(path);
    EXPECT_EQ(read.status, ModelFileReader::READ_FAILED);
    EXPECT_NE(read.detail.find("more vertex influences than the rest of the stream holds"), std::string::npos)
        << read.detail;
}

/** Where two streams the library wrote of one model differ, when they differ in one stored value of
    four bytes whose lowest bytes differ: the place of that value, or npos. */
std::string::size_type storedValueAt(const std::string& one, const std::string& other)
{
    if (one.size() != other.size()) return std::string::npos;
    const auto first = std::mismatch(one.begin(), one.end(), other.begin()).first - one.begin();
    if (static_cast<std::string::size_type>(first) == one.size()) return std::string::npos;
    std::string::size_type last = one.size() - 1;
    while (one[last] == other[last]) --last;
    return last < static_cast<std::string::size_type>(first) + 4 ? first : std::string::npos;
}

/** The morphing strip with one more state attribute on its root. */
osg::ref_ptr<osg::Group> morphingWith(osg::StateAttribute* attribute, bool texture = false)
{
    osg::ref_ptr<osg::Group> root = morphing();
    if (texture)
        root->getOrCreateStateSet()->setTextureAttribute(0, attribute);
    else
        root->getOrCreateStateSet()->setAttribute(attribute);
    return root;
}

// Each stored enumeration that the kits, the state or the scene check switch on, stored as a number
// that is none of its values (the model written by the library's writer, the value changed in place).
// The number is refused as it is read, with the reason, before the library casts it into an object:
// an enumeration holding it is undefined (the sanitizer build stops there). An ".osgb" file goes on
// to the file reader's process, which refuses it in the library's reader; a ".peram" file is read by
// the bounded reader alone, which names the property and the number.
TEST_F(NodeKitModelTest, EnumerationsStoredOutsideTheirValuesAreRefusedWithTheReason)
{
    struct Case
    {
        const char* what;
        /** The model with one of two sound values of the enumeration. */
        std::function<osg::ref_ptr<osg::Group>(bool)> make;
        int stored;
        const char* reason;
    };
    using osgParticle::Particle;
    const std::vector<Case> cases = {
        {"a particle processor's reference frame",
         [](bool other) {
             osg::ref_ptr<osg::Group> root = particles();
             findAll<osgParticle::ModularEmitter>(*root)[0]->setReferenceFrame(
                 other ? osgParticle::ParticleProcessor::ABSOLUTE_RF : osgParticle::ParticleProcessor::RELATIVE_RF);
             return root;
         },
         64, "unknown ReferenceFrame (64)"},
        {"the shape of a particle system's particles",
         [](bool other) {
             osg::ref_ptr<osg::Group> root = particles();
             findAll<osgParticle::ParticleSystem>(*root)[0]->getDefaultParticleTemplate().setShape(
                 other ? Particle::QUAD : Particle::POINT);
             return root;
         },
         8388608, "unknown Shape (8388608)"},
        {"the shape of an emitter's particles",
         [](bool other) {
             osg::ref_ptr<osg::Group> root = particles();
             Particle particle;
             particle.setShape(other ? Particle::HEXAGON : Particle::LINE);
             findAll<osgParticle::ModularEmitter>(*root)[0]->setParticleTemplate(particle);
             return root;
         },
         -1, "unknown Shape (-1)"},
        {"a particle system's sort mode",
         [](bool other) {
             osg::ref_ptr<osg::Group> root = particles();
             findAll<osgParticle::ParticleSystem>(*root)[0]->setSortMode(
                 other ? osgParticle::ParticleSystem::SORT_FRONT_TO_BACK : osgParticle::ParticleSystem::NO_SORT);
             return root;
         },
         64, "unknown SortMode (64)"},
        {"a morph's method",
         [](bool other) {
             osg::ref_ptr<osg::Group> root = morphing();
             findAll<osgAnimation::MorphGeometry>(*root)[0]->setMethod(other ? osgAnimation::MorphGeometry::RELATIVE
                                                                             : osgAnimation::MorphGeometry::NORMALIZED);
             return root;
         },
         64, "unknown Method (64)"},
        {"an animation's play mode",
         [](bool other) {
             osg::ref_ptr<osg::Group> root = morphing();
             auto* manager = dynamic_cast<osgAnimation::BasicAnimationManager*>(root->getUpdateCallback());
             manager->getAnimationList()[0]->setPlayMode(other ? osgAnimation::Animation::ONCE
                                                               : osgAnimation::Animation::LOOP);
             return root;
         },
         64, "unknown PlayMode (64)"},
        {"a mesh's primitive mode",
         [](bool other) {
             osg::ref_ptr<osg::Group> root = morphing();
             findAll<osgAnimation::MorphGeometry>(*root)[0]->getPrimitiveSet(0)->setMode(other ? GL_TRIANGLES
                                                                                               : GL_TRIANGLE_STRIP);
             return root;
         },
         64, "unknown Mode (64)"},
        {"a normal array's binding",
         [](bool other) {
             osg::ref_ptr<osg::Group> root = morphing();
             findAll<osgAnimation::MorphGeometry>(*root)[0]->getNormalArray()->setBinding(
                 other ? osg::Array::BIND_OVERALL : osg::Array::BIND_PER_VERTEX);
             return root;
         },
         64, "unknown Binding (64)"},
        {"a texture's wrap mode",
         [](bool other) {
             osg::ref_ptr<osg::Texture2D> texture = new osg::Texture2D;
             texture->setWrap(osg::Texture::WRAP_S, other ? osg::Texture::CLAMP_TO_EDGE : osg::Texture::REPEAT);
             return morphingWith(texture.get(), true);
         },
         8388608, "unknown WRAP_S (8388608)"},
        {"a texture's minifying filter",
         [](bool other) {
             osg::ref_ptr<osg::Texture2D> texture = new osg::Texture2D;
             texture->setFilter(osg::Texture::MIN_FILTER, other ? osg::Texture::NEAREST : osg::Texture::LINEAR);
             return morphingWith(texture.get(), true);
         },
         8388608, "unknown MIN_FILTER (8388608)"},
        {"a polygon mode",
         [](bool other) {
             // The front's mode alone, unlike the back's in both (one mode for both faces is stored apart).
             return morphingWith(new osg::PolygonMode(osg::PolygonMode::FRONT,
                                                      other ? osg::PolygonMode::POINT : osg::PolygonMode::LINE));
         },
         8388608, "unknown Mode (8388608)"},
        {"a face culling mode",
         [](bool other) { return morphingWith(new osg::CullFace(other ? osg::CullFace::FRONT : osg::CullFace::BACK)); },
         8388608, "unknown Mode (8388608)"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const std::string sound = file("sound" + std::to_string(i) + ".osgb");
        const std::string other = file("other" + std::to_string(i) + ".osgb");
        ASSERT_TRUE(osgDB::writeNodeFile(*c.make(false), sound));
        ASSERT_TRUE(osgDB::writeNodeFile(*c.make(true), other));
        std::string bytes = fixtures::readFile(sound);
        const std::string::size_type at = storedValueAt(bytes, fixtures::readFile(other));
        ASSERT_NE(at, std::string::npos) << "the two values are stored at one place";
        ModelFileReader::Result read = ModelFileReader::read(sound);
        ASSERT_EQ(read.status, ModelFileReader::READ_OK) << "the sound file loads: " << read.detail;

        bytes.replace(at, 4, reinterpret_cast<const char*>(&c.stored), 4);
        for (const std::string& extension : {".osgb", ".peram"})
        {
            SCOPED_TRACE(extension);
            const std::string damaged = file("damaged" + std::to_string(i) + extension);
            fixtures::writeBytes(damaged, bytes);
            read = ModelFileReader::read(damaged);
            EXPECT_EQ(read.status, ModelFileReader::READ_FAILED);
            EXPECT_FALSE(read.node.valid());
            // The probe hands back the reader's own words, so both roads name the property and value.
            EXPECT_NE(read.detail.find(c.reason), std::string::npos) << read.detail;
        }
    }
}

/** The scene as the library's ".osg" writer shows it (every property its readers set, state
    included), less what the loading road changes on purpose: image files are named by the path they
    were found at, and the buffer objects a file names are dropped (every loaded model gets its own). */
std::string shown(const osg::Node& node)
{
    osgDB::ReaderWriter* writer = osgDB::Registry::instance()->getReaderWriterForExtension("osg");
    std::ostringstream text;
    if (!writer || !writer->writeNode(node, text).success()) return std::string();
    std::istringstream lines(text.str());
    std::string shownText;
    for (std::string line; std::getline(lines, line);)
    {
        const std::string::size_type at = line.find_first_not_of(' ');
        if (at == std::string::npos || line.compare(at, 22, "useVertexBufferObjects") == 0) continue;
        if (line.compare(at, 6, "file \"") == 0) line = "file " + osgDB::getSimpleFileName(line.substr(at + 5));
        shownText += line + "\n";
    }
    return shownText;
}

/** Where two texts first differ, with a few lines around it. */
std::string firstDifference(const std::string& expected, const std::string& actual)
{
    std::string::size_type at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    const std::string::size_type from = at < 300 ? 0 : at - 300;
    return "expected ...\n" + expected.substr(from, 600) + "\n... but read ...\n" + actual.substr(from, 600);
}

// The probe hands a foreign file's scene to the program as a binary stream: the program gets every
// property the library's own reader sets, for the public models with node kits and each kit model in
// each format.
TEST_F(NodeKitModelTest, TheHandedOverSceneIsTheOneTheLibraryReads)
{
    std::vector<std::string> paths;
    for (const char* name : {"osg-data/cessnafire.osg", "osg-data/example.osg"})
    {
        if (testpaths::publicModel(name).empty())
            std::cout << "[ SKIPPED ] " << name << " is not among the public models" << std::endl;
        else
            paths.push_back(testpaths::publicModel(name));
    }
    for (const Kit& kit : kits())
        for (const std::string& format : kit.formats)
        {
            const std::string path = file(std::string(kit.name) + "." + format);
            ASSERT_TRUE(osgDB::writeNodeFile(*kit.make(Damage()), path));
            paths.push_back(path);
        }
    for (const std::string& path : paths)
    {
        SCOPED_TRACE(path);
        // The library's reader itself, past the loading door that the road installs.
        osgDB::ReaderWriter* reader =
            osgDB::Registry::instance()->getReaderWriterForExtension(osgDB::getLowerCaseFileExtension(path));
        ASSERT_TRUE(reader);
        osg::ref_ptr<osgDB::Options> options = new osgDB::Options;
        options->setDatabasePath(osgDB::getFilePath(path));
        osg::ref_ptr<osg::Node> direct = reader->readNode(path, options.get()).takeNode();
        ASSERT_TRUE(direct.valid());
        // What the program adds on purpose: a skinned mesh of the older ".osg" form, which stores its
        // mesh in itself, gets that mesh as its source (the kit and the library's writer need one).
        for (osgAnimation::RigGeometry* rig : findAll<osgAnimation::RigGeometry>(*direct))
            if (!rig->getSourceGeometry())
            {
                osg::ref_ptr<osg::Geometry> own = new osg::Geometry(*rig, osg::CopyOp::SHALLOW_COPY);
                own->setUpdateCallback(nullptr);
                own->setComputeBoundingBoxCallback(nullptr);
                rig->setSourceGeometry(own.get());
            }
        ModelFileReader::Result read = ModelFileReader::read(path);
        ASSERT_EQ(read.status, ModelFileReader::READ_OK) << read.detail;
        const std::string expected = shown(*direct), actual = shown(*read.node);
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(expected == actual) << firstDifference(expected, actual);
    }
}

// The public example holds its skinned meshes in the older ".osg" form, without a source mesh (the
// kit reads the missing source at its first update): it loads, and frames run over it with the mesh
// in place. (Its bones are of the older form too, with no transforms for the channels to drive: in
// this version of the kit it stands still.)
TEST_F(NodeKitModelTest, TheOlderSkinnedFormOfThePublicExampleRunsFrames)
{
    const std::string path = testpaths::publicModel("osg-data/example.osg");
    if (path.empty()) GTEST_SKIP() << "osg-data/example.osg is not among the public models";
    ModelFileReader::Result read = ModelFileReader::read(path);
    ASSERT_EQ(read.status, ModelFileReader::READ_OK) << read.detail;
    ModelPreparationVisitor prepare;
    read.node->accept(prepare);
    auto rigs = findAll<osgAnimation::RigGeometry>(*read.node);
    ASSERT_EQ(rigs.size(), 2u);
    play(*read.node);
    update(*read.node, {0.0, 0.01, 0.5, 1.0});
    for (osgAnimation::RigGeometry* rig : rigs)
    {
        ASSERT_TRUE(rig->getSourceGeometry());
        EXPECT_EQ(verticesOf(*rig), verticesOf(*rig->getSourceGeometry())) << "the mesh at rest, drawn";
        EXPECT_EQ(verticesOf(*rig).size(), 8u);
        EXPECT_EQ(rig->getNumPrimitiveSets(), rig->getSourceGeometry()->getNumPrimitiveSets());
    }
}
}
