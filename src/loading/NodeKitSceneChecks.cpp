// The scene check's rows for the classes of the library's animation and particle kits, and of the other
// node kits as far as the readers of the formats we read make them.
//
// Each row says what an object of the class must satisfy before the program draws or updates it:
// the counts and indices that the kit's own code follows without looking (a skinned mesh's vertex
// influences index its source mesh's vertices, a morph target has the vertices of its base, a key
// frame list is not empty and runs forward in time, a channel drives a value of its own type), and
// values that would make the kit's update loop allocate without end (particles made faster than any
// model needs, or living for ever from an emitter that never stops). Stored enumerations (a particle
// processor's reference frame, a particle's shape, a morph's method, an animation's play mode) are not
// looked at here: the bounded reader refuses a number outside an enumeration's values as it reads it
// (BoundedStreamSerializers), before an object holds it, and reading one that did would be undefined.

#include "loading/SceneWalk.h"

#include <osgAnimation/Animation>
#include <osgAnimation/AnimationManagerBase>
#include <osgAnimation/Bone>
#include <osgAnimation/Channel>
#include <osgAnimation/MorphGeometry>
#include <osgAnimation/RigGeometry>
#include <osgAnimation/Skeleton>
#include <osgAnimation/StackedTransformElement>
#include <osgAnimation/UpdateMaterial>
#include <osgAnimation/UpdateMatrixTransform>
#include <osgAnimation/UpdateUniform>
#include <osgFX/AnisotropicLighting>
#include <osgFX/BumpMapping>
#include <osgFX/Cartoon>
#include <osgFX/Effect>
#include <osgFX/MultiTextureControl>
#include <osgFX/SpecularHighlights>
#include <osgParticle/CompositePlacer>
#include <osgParticle/ConstantRateCounter>
#include <osgParticle/Emitter>
#include <osgParticle/ModularEmitter>
#include <osgParticle/ModularProgram>
#include <osgParticle/Particle>
#include <osgParticle/ParticleProcessor>
#include <osgParticle/ParticleSystem>
#include <osgParticle/ParticleSystemUpdater>
#include <osgParticle/VariableRateCounter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <typeinfo>
#include <unordered_set>

using namespace scenecheck;

namespace
{
/** More particles made in a second than this is no model's need; the kit would make them all. */
const double kMostParticlesPerSecond = 100000.0;
/** More particles alive at once than this is no model's need either (each one is kept and drawn). */
const double kMostLiveParticles = 1000000.0;
/** A frame rate above any the program draws at: a counter's least number per frame is made this often. */
const double kFramesPerSecond = 120.0;
/** Texture tiles of a particle, across and down: more than any texture holds. */
const int kMostTiles = 4096;
/** Texture units: the state keeps a list as long as the highest unit named, and GL has at most 32. */
const int kTextureUnits = 32;
/** Lights of the fixed-function state the effects read (GL_LIGHT0 to GL_LIGHT7). */
const int kLights = 8;

bool finite(double v) { return std::isfinite(v); }
template <class V> bool finiteVector(const V& v)
{
    for (int i = 0; i < V::num_components; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}
bool finiteValue(float v) { return finite(v); }
bool finiteValue(double v) { return finite(v); }
bool finiteValue(const osg::Vec2& v) { return finiteVector(v); }
bool finiteValue(const osg::Vec3& v) { return finiteVector(v); }
bool finiteValue(const osg::Vec4& v) { return finiteVector(v); }
bool finiteValue(const osg::Quat& q) { return finiteVector(q.asVec4()); }
template <class M> bool finiteMatrix(const M& m)
{
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(m.ptr()[i])) return false;
    return true;
}
bool finiteValue(const osg::Matrixf& m) { return finiteMatrix(m); }
bool finiteValue(const osg::Matrixd& m) { return finiteMatrix(m); }
template <class T> bool finiteValue(const osgAnimation::TemplateCubicBezier<T>& b)
{
    return finiteValue(b.getPosition()) && finiteValue(b.getControlPointIn()) && finiteValue(b.getControlPointOut());
}

bool isClass(const osg::Object& object, const char* library, const char* name)
{
    return std::strcmp(object.libraryName(), library) == 0 && std::strcmp(object.className(), name) == 0;
}

bool isVec3Array(const osg::Array* array) { return array && array->getType() == osg::Array::Vec3ArrayType; }

// The animation kit.

std::string checkBone(osg::Object& object, SceneWalk&)
{
    const osgAnimation::Bone& bone = static_cast<osgAnimation::Bone&>(object);
    if (!finiteValue(bone.getInvBindMatrixInSkeletonSpace()) || !finiteValue(bone.getMatrixInSkeletonSpace()))
        return "a bone's matrices are not finite numbers";
    return std::string();
}

/** Whether a node has a skeleton above it: a skinned mesh is moved by the bones of the nearest one. */
bool hasSkeletonAbove(const osg::Node& node)
{
    std::vector<const osg::Node*> pending = {&node};
    std::unordered_set<const osg::Node*> seen;
    while (!pending.empty())
    {
        const osg::Node* current = pending.back();
        pending.pop_back();
        if (!seen.insert(current).second) continue;
        if (current != &node && isClass(*current, "osgAnimation", "Skeleton")) return true;
        for (unsigned int i = 0; i < current->getNumParents(); ++i) pending.push_back(current->getParent(i));
    }
    return false;
}

std::string checkRigGeometry(osg::Object& object, SceneWalk& walk)
{
    osgAnimation::RigGeometry& rig = static_cast<osgAnimation::RigGeometry&>(object);
    osg::Geometry* source = rig.getSourceGeometry();
    // The kit copies the source mesh into the skinned one and moves the copy's vertices each frame.
    // The older form of the ".osg" files stores the mesh in the skinned one and no source: the kit
    // reads the missing source at its first update and fails there, so the skinned mesh is given
    // its own mesh (checked with it, as any mesh) as its source, without its callbacks.
    if (!source)
    {
        osg::ref_ptr<osg::Geometry> own = new osg::Geometry(rig, osg::CopyOp::SHALLOW_COPY);
        own->setUpdateCallback(nullptr);
        own->setEventCallback(nullptr);
        own->setCullCallback(nullptr);
        own->setDrawCallback(nullptr);
        own->setComputeBoundingBoxCallback(nullptr);
        own->setUserDataContainer(nullptr);
        rig.setSourceGeometry(own.get());
        source = own.get();
    }
    std::string problem = walk.visit(source);
    if (problem.empty()) problem = walk.visit(rig.getRigTransformImplementation());
    if (!problem.empty()) return problem;
    const osg::Array* vertices = source->getVertexArray();
    if (!isVec3Array(vertices) || vertices->getNumElements() == 0)
        return "a skinned mesh's source has no vertices of three coordinates";
    if (!finiteArray(*vertices)) return "a skinned mesh's vertices are not finite numbers";
    const osg::Array* normals = source->getNormalArray();
    if (normals && (!isVec3Array(normals) || normals->getNumElements() != vertices->getNumElements()))
        return "a skinned mesh's source has not one normal for each vertex";
    const osgAnimation::VertexInfluenceMap* influences = rig.getInfluenceMap();
    if (!influences) return "a skinned mesh has no vertex influences";
    for (const auto& bone : *influences)
        for (const osgAnimation::VertexIndexWeight& influence : bone.second)
        {
            if (influence.first >= vertices->getNumElements())
                return "a skinned mesh's influence names a vertex its source mesh does not have";
            if (!finite(influence.second)) return "a skinned mesh's influence weight is not a finite number";
        }
    if (!hasSkeletonAbove(rig)) return "a skinned mesh has no skeleton above it";
    return std::string();
}

std::string checkMorphGeometry(osg::Object& object, SceneWalk& walk)
{
    osgAnimation::MorphGeometry& morph = static_cast<osgAnimation::MorphGeometry&>(object);
    std::string problem = walk.visit(morph.getMorphTransformImplementation());
    if (!problem.empty()) return problem;
    // The kit blends each target's vertices (and normals) into the base's, index by index.
    const osg::Array* base = morph.getVertexArray();
    if (!isVec3Array(base)) return "a morphing mesh has no vertices of three coordinates";
    const osg::Array* normals = isVec3Array(morph.getNormalArray()) ? morph.getNormalArray() : nullptr;
    for (const osgAnimation::MorphGeometry::MorphTarget& target : morph.getMorphTargetList())
    {
        const osg::Geometry* geometry = target.getGeometry();
        if (!geometry) return "a morph target has no mesh";
        problem = walk.visit(const_cast<osg::Geometry*>(geometry));
        if (!problem.empty()) return problem;
        if (!finite(target.getWeight())) return "a morph target's weight is not a finite number";
        const osg::Array* vertices = geometry->getVertexArray();
        if (vertices && isVec3Array(vertices) && vertices->getNumElements() != base->getNumElements())
            return "a morph target has not as many vertices as the mesh it morphs";
        if (vertices && !finiteArray(*vertices)) return "a morph target's vertices are not finite numbers";
        const osg::Array* targetNormals = geometry->getNormalArray();
        if (normals && isVec3Array(targetNormals) && targetNormals->getNumElements() < normals->getNumElements())
            return "a morph target has not as many normals as the mesh it morphs";
    }
    return std::string();
}

std::string checkStackedTransforms(osg::Object& object, SceneWalk& walk)
{
    osgAnimation::UpdateMatrixTransform* update = dynamic_cast<osgAnimation::UpdateMatrixTransform*>(&object);
    if (!update) return "an animated transform is not one";
    for (const osg::ref_ptr<osgAnimation::StackedTransformElement>& element : update->getStackedTransforms())
    {
        if (!element.valid()) return "an animated transform has an empty element";
        const std::string problem = walk.visit(element.get());
        if (!problem.empty()) return problem;
    }
    walk.noteLinked(object);
    return std::string();
}

std::string checkUpdateMorph(osg::Object& object, SceneWalk& walk)
{
    walk.noteLinked(object);
    return std::string();
}

/** An updater of a material's colour or of a uniform's value: it takes the channels of its name,
    checked with them once the walk has seen them all. */
std::string checkLinkedUpdater(osg::Object& object, SceneWalk& walk)
{
    walk.noteLinked(object);
    return std::string();
}

std::string checkAnimationManager(osg::Object& object, SceneWalk& walk)
{
    osgAnimation::AnimationManagerBase* manager = dynamic_cast<osgAnimation::AnimationManagerBase*>(&object);
    if (!manager) return "an animation manager is not one";
    for (const osg::ref_ptr<osgAnimation::Animation>& animation : manager->getAnimationList())
    {
        if (!animation.valid()) return "an animation manager holds an empty animation";
        const std::string problem = walk.visit(animation.get());
        if (!problem.empty()) return problem;
    }
    return std::string();
}

std::string checkAnimation(osg::Object& object, SceneWalk& walk)
{
    osgAnimation::Animation& animation = static_cast<osgAnimation::Animation&>(object);
    // The play modes divide the time by the duration and take the whole number of turns.
    if (!finite(animation.getStartTime()) || !finite(animation.getWeight()) || !finite(animation.getDuration()) ||
        animation.getDuration() < 0.0)
        return "an animation's times are not finite numbers";
    for (const osg::ref_ptr<osgAnimation::Channel>& channel : animation.getChannels())
    {
        if (!channel.valid()) return "an animation has an empty channel";
        const std::string problem = walk.visit(channel.get());
        if (!problem.empty()) return problem;
    }
    return std::string();
}

/** The key frames of a channel of one type: the kit's samplers read the first and the last key of a
    list without looking whether there is one, and find the key of a time by halving the list, which
    reads past its end when the times do not run forward. */
template <class C> bool keysChecked(osgAnimation::Channel& channel, std::string& problem)
{
    C* typed = dynamic_cast<C*>(&channel);
    if (!typed) return false;
    const auto* sampler = typed->getSamplerTyped();
    const auto* keys = sampler ? sampler->getKeyframeContainerTyped() : nullptr;
    if (!keys || keys->empty())
    {
        problem = "an animation channel has no key frames";
        return true;
    }
    double previous = -HUGE_VAL;
    for (const auto& key : *keys)
    {
        if (!finite(key.getTime()) || key.getTime() < previous)
        {
            problem = "an animation channel's key frames do not run forward in time";
            return true;
        }
        if (!finiteValue(key.getValue()))
        {
            problem = "an animation channel's values are not finite numbers";
            return true;
        }
        previous = key.getTime();
    }
    return true;
}

std::string checkChannel(osg::Object& object, SceneWalk& walk)
{
    using namespace osgAnimation;
    Channel& channel = static_cast<Channel&>(object);
    if (!channel.getTarget()) return "an animation channel drives nothing";
    std::string problem;
    const bool known =
        keysChecked<DoubleStepChannel>(channel, problem) || keysChecked<FloatStepChannel>(channel, problem) ||
        keysChecked<Vec2StepChannel>(channel, problem) || keysChecked<Vec3StepChannel>(channel, problem) ||
        keysChecked<Vec4StepChannel>(channel, problem) || keysChecked<QuatStepChannel>(channel, problem) ||
        keysChecked<DoubleLinearChannel>(channel, problem) || keysChecked<FloatLinearChannel>(channel, problem) ||
        keysChecked<Vec2LinearChannel>(channel, problem) || keysChecked<Vec3LinearChannel>(channel, problem) ||
        keysChecked<Vec4LinearChannel>(channel, problem) || keysChecked<QuatSphericalLinearChannel>(channel, problem) ||
        keysChecked<MatrixLinearChannel>(channel, problem) || keysChecked<FloatCubicBezierChannel>(channel, problem) ||
        keysChecked<DoubleCubicBezierChannel>(channel, problem) ||
        keysChecked<Vec2CubicBezierChannel>(channel, problem) ||
        keysChecked<Vec3CubicBezierChannel>(channel, problem) || keysChecked<Vec4CubicBezierChannel>(channel, problem);
    if (!known) return "an animation channel is of a kind that is not read";
    if (problem.empty()) walk.noteLinked(object);
    return problem;
}

/** Whether a channel name is a morph target's number, as the morph updater reads it. */
bool morphTargetIndex(const std::string& name)
{
    std::istringstream in(name);
    int index = 0;
    in >> index;
    return !in.fail() && index >= 0;
}

// The particle kit.

/** A particle as an emitter makes it: the kit interpolates its size, alpha and colour with the
    template's interpolators and counts its texture tiles from the first to the last (the library's
    writer stores one more last tile than it read, so a file that went through it twice names tiles
    past the texture's: they wrap, and are not refused). */
std::string checkParticle(const osgParticle::Particle& particle, SceneWalk& walk)
{
    if (!finite(particle.getLifeTime()) || !finite(particle.getSizeRange().minimum) ||
        !finite(particle.getSizeRange().maximum) || !finite(particle.getAlphaRange().minimum) ||
        !finite(particle.getAlphaRange().maximum) || !finiteValue(particle.getColorRange().minimum) ||
        !finiteValue(particle.getColorRange().maximum) || !finite(particle.getRadius()) ||
        !finiteValue(particle.getPosition()) || !finiteValue(particle.getVelocity()) ||
        !finiteValue(particle.getAngle()) || !finiteValue(particle.getAngularVelocity()))
        return "a particle's values are not finite numbers";
    if (!finite(particle.getMass()) || particle.getMass() <= 0.f) return "a particle's mass is not a positive number";
    if (particle.getTileS() < 1 || particle.getTileS() > kMostTiles || particle.getTileT() < 1 ||
        particle.getTileT() > kMostTiles || particle.getStartTile() < 0 ||
        particle.getStartTile() > kMostTiles * kMostTiles || particle.getEndTile() < particle.getStartTile() - 1 ||
        particle.getEndTile() > kMostTiles * kMostTiles)
        return "a particle's texture tiles are out of range";
    for (const osgParticle::Interpolator* interpolator :
         {particle.getSizeInterpolator(), particle.getAlphaInterpolator(), particle.getColorInterpolator()})
    {
        if (!interpolator) return "a particle has no interpolator";
        const std::string problem = walk.visit(const_cast<osgParticle::Interpolator*>(interpolator));
        if (!problem.empty()) return problem;
    }
    return std::string();
}

std::string checkParticleSystem(osg::Object& object, SceneWalk& walk)
{
    osgParticle::ParticleSystem& system = static_cast<osgParticle::ParticleSystem&>(object);
    const osg::BoundingBox& box = system.getDefaultBoundingBox();
    if (box.valid() && (!finiteValue(osg::Vec3(box._min)) || !finiteValue(osg::Vec3(box._max))))
        return "a particle system's bounds are not finite numbers";
    return checkParticle(system.getDefaultParticleTemplate(), walk);
}

std::string checkParticleProcessor(osg::Object& object, SceneWalk& walk)
{
    osgParticle::ParticleProcessor& processor = static_cast<osgParticle::ParticleProcessor&>(object);
    if (!finite(processor.getStartTime()) || !finite(processor.getLifeTime()) || !finite(processor.getResetTime()))
        return "a particle processor's times are not finite numbers";
    return walk.visit(processor.getParticleSystem());
}

/** The most particles a counter makes in a second. */
double particlesPerSecond(const osgParticle::Counter& counter)
{
    if (isClass(counter, "osgParticle", "ConstantRateCounter"))
    {
        const auto& constant = static_cast<const osgParticle::ConstantRateCounter&>(counter);
        return std::max(constant.getNumberOfParticlesPerSecondToCreate(),
                        constant.getMinimumNumberOfParticlesToCreate() * kFramesPerSecond);
    }
    return static_cast<const osgParticle::VariableRateCounter&>(counter).getRateRange().maximum;
}

std::string checkModularEmitter(osg::Object& object, SceneWalk& walk)
{
    osgParticle::ModularEmitter& emitter = static_cast<osgParticle::ModularEmitter&>(object);
    // The emitter asks its counter, placer and shooter for every particle without looking for them.
    if (!emitter.getCounter() || !emitter.getPlacer() || !emitter.getShooter())
        return "a particle emitter lacks its counter, placer or shooter";
    std::string problem = walk.visit(emitter.getCounter());
    if (problem.empty()) problem = walk.visit(emitter.getPlacer());
    if (problem.empty()) problem = walk.visit(emitter.getShooter());
    if (problem.empty() && !emitter.getUseDefaultTemplate())
        problem = checkParticle(emitter.getParticleTemplate(), walk);
    if (!problem.empty()) return problem;

    const osgParticle::Particle* made = emitter.getUseDefaultTemplate() && emitter.getParticleSystem()
                                            ? &emitter.getParticleSystem()->getDefaultParticleTemplate()
                                            : &emitter.getParticleTemplate();
    const double rate = particlesPerSecond(*emitter.getCounter());
    if (rate > kMostParticlesPerSecond) return "a particle emitter makes more particles than can be drawn";
    // Particles that die are made again in their place; ones that never die (a life of 0 or less) pile
    // up for as long as the emitter runs.
    const double life = made->getLifeTime() > 0.0 ? made->getLifeTime()
                        : emitter.isEndless()     ? HUGE_VAL
                                                  : emitter.getLifeTime();
    if (rate > 0.0 && rate * life > kMostLiveParticles)
        return "a particle emitter keeps more particles alive than can be drawn";
    return std::string();
}

std::string checkRateCounter(osg::Object& object, SceneWalk&)
{
    const osgParticle::Counter& counter = static_cast<osgParticle::Counter&>(object);
    if (isClass(counter, "osgParticle", "ConstantRateCounter"))
    {
        const auto& constant = static_cast<const osgParticle::ConstantRateCounter&>(counter);
        if (!finite(constant.getNumberOfParticlesPerSecondToCreate()) ||
            constant.getNumberOfParticlesPerSecondToCreate() < 0.0 ||
            constant.getMinimumNumberOfParticlesToCreate() < 0)
            return "a particle counter's rate is not a number of particles";
    }
    else
    {
        const osgParticle::rangef& rate = static_cast<const osgParticle::VariableRateCounter&>(counter).getRateRange();
        if (!finite(rate.minimum) || !finite(rate.maximum) || rate.minimum < 0.f || rate.maximum < rate.minimum)
            return "a particle counter's rate is not a number of particles";
    }
    return std::string();
}

std::string checkModularProgram(osg::Object& object, SceneWalk& walk)
{
    osgParticle::ModularProgram& program = static_cast<osgParticle::ModularProgram&>(object);
    for (int i = 0; i < program.numOperators(); ++i)
    {
        if (!program.getOperator(i)) return "a particle program has an empty operator";
        const std::string problem = walk.visit(program.getOperator(i));
        if (!problem.empty()) return problem;
    }
    return std::string();
}

std::string checkParticleSystemUpdater(osg::Object& object, SceneWalk& walk)
{
    osgParticle::ParticleSystemUpdater& updater = static_cast<osgParticle::ParticleSystemUpdater&>(object);
    for (unsigned int i = 0; i < updater.getNumParticleSystems(); ++i)
    {
        if (!updater.getParticleSystem(i)) return "a particle updater holds an empty particle system";
        const std::string problem = walk.visit(updater.getParticleSystem(i));
        if (!problem.empty()) return problem;
    }
    return std::string();
}

std::string checkCompositePlacer(osg::Object& object, SceneWalk& walk)
{
    osgParticle::CompositePlacer& placer = static_cast<osgParticle::CompositePlacer&>(object);
    for (unsigned int i = 0; i < placer.getNumPlacers(); ++i)
    {
        if (!placer.getPlacer(i)) return "a particle placer holds an empty placer";
        const std::string problem = walk.visit(placer.getPlacer(i));
        if (!problem.empty()) return problem;
    }
    return std::string();
}

// The special-effects kit: each effect builds its techniques when it is first drawn, from these numbers.

bool inRange(int value, int count) { return value >= 0 && value < count; }

std::string checkEffect(osg::Object& object, SceneWalk&)
{
    const osgFX::Effect& effect = static_cast<osgFX::Effect&>(object);
    // A technique chosen by number is taken from the effect's list without a look at its length.
    const int techniques = isClass(effect, "osgFX", "Cartoon") || isClass(effect, "osgFX", "BumpMapping") ? 2 : 1;
    if (effect.getSelectedTechnique() != osgFX::Effect::AUTO_DETECT &&
        !inRange(effect.getSelectedTechnique(), techniques))
        return "an effect chooses a technique it does not have";
    return std::string();
}

std::string checkEffectNumbers(osg::Object& object, SceneWalk& walk)
{
    const char* const light = "an effect names a light GL does not have";
    const char* const unit = "an effect names a texture unit GL does not have";
    if (isClass(object, "osgFX", "Cartoon"))
        return inRange(static_cast<osgFX::Cartoon&>(object).getLightNumber(), kLights) ? std::string() : light;
    if (isClass(object, "osgFX", "SpecularHighlights"))
    {
        const auto& effect = static_cast<osgFX::SpecularHighlights&>(object);
        if (!inRange(effect.getLightNumber(), kLights)) return light;
        return inRange(effect.getTextureUnit(), kTextureUnits) ? std::string() : unit;
    }
    if (isClass(object, "osgFX", "AnisotropicLighting"))
    {
        auto& effect = static_cast<osgFX::AnisotropicLighting&>(object);
        if (!inRange(effect.getLightNumber(), kLights)) return light;
        return walk.visit(effect.getLightingMap());
    }
    if (isClass(object, "osgFX", "BumpMapping"))
    {
        auto& effect = static_cast<osgFX::BumpMapping&>(object);
        if (!inRange(effect.getLightNumber(), kLights)) return light;
        if (!inRange(effect.getDiffuseTextureUnit(), kTextureUnits) ||
            !inRange(effect.getNormalMapTextureUnit(), kTextureUnits))
            return unit;
        std::string problem = walk.visit(effect.getOverrideDiffuseTexture());
        if (problem.empty()) problem = walk.visit(effect.getOverrideNormalMapTexture());
        return problem;
    }
    if (isClass(object, "osgFX", "MultiTextureControl"))
    {
        // One texture combiner is made for each weight, on the unit of its number.
        auto& control = static_cast<osgFX::MultiTextureControl&>(object);
        if (control.getTextureWeights() &&
            control.getTextureWeights()->size() > static_cast<unsigned int>(kTextureUnits))
            return unit;
        return walk.visit(control.getTextureWeights());
    }
    return std::string();
}
}

const ClassRows& scenecheck::nodeKitRows()
{
    static const ClassRows rows = {
        // Skinning: a skeleton of bones moves the vertices of the meshes below it.
        {"osgAnimation::Skeleton", {checkNodeParts}},
        {"osgAnimation::Bone", {checkNodeParts, checkBone}},
        {"osgAnimation::RigGeometry", {checkNodeParts, checkGeometry, checkRigGeometry}},
        {"osgAnimation::RigTransformSoftware", {}},
        {"osgAnimation::UpdateSkeleton", {}},
        {"osgAnimation::UpdateRigGeometry", {}},
        {"osgAnimation::UpdateBone", {checkStackedTransforms}},
        // Morphing: a mesh blended with target meshes by weights.
        {"osgAnimation::MorphGeometry", {checkNodeParts, checkGeometry, checkMorphGeometry}},
        {"osgAnimation::MorphTransformSoftware", {}},
        {"osgAnimation::UpdateMorphGeometry", {}},
        {"osgAnimation::UpdateMorph", {checkUpdateMorph}},
        // Animations and what they drive.
        {"osgAnimation::BasicAnimationManager", {checkAnimationManager}},
        {"osgAnimation::Animation", {checkAnimation}},
        {"osgAnimation::Channel", {checkChannel}},
        {"osgAnimation::UpdateMatrixTransform", {checkStackedTransforms}},
        {"osgAnimation::UpdateMaterial", {checkLinkedUpdater}},
        {"osgAnimation::UpdateFloatUniform", {checkLinkedUpdater}},
        {"osgAnimation::UpdateVec2fUniform", {checkLinkedUpdater}},
        {"osgAnimation::UpdateVec3fUniform", {checkLinkedUpdater}},
        {"osgAnimation::UpdateVec4fUniform", {checkLinkedUpdater}},
        {"osgAnimation::UpdateMatrixfUniform", {checkLinkedUpdater}},
        {"osgAnimation::StackedTranslateElement", {}},
        {"osgAnimation::StackedRotateAxisElement", {}},
        {"osgAnimation::StackedQuaternionElement", {}},
        {"osgAnimation::StackedScaleElement", {}},
        {"osgAnimation::StackedMatrixElement", {}},
        // Particles: emitters make them, programs move them, updaters age them, systems draw them.
        {"osgParticle::ParticleSystem", {checkNodeParts, checkParticleSystem}},
        {"osgParticle::ConnectedParticleSystem", {checkNodeParts, checkParticleSystem}},
        {"osgParticle::ParticleSystemUpdater", {checkNodeParts, checkParticleSystemUpdater}},
        {"osgParticle::ModularEmitter", {checkNodeParts, checkParticleProcessor, checkModularEmitter}},
        {"osgParticle::ModularProgram", {checkNodeParts, checkParticleProcessor, checkModularProgram}},
        {"osgParticle::FluidProgram", {checkNodeParts, checkParticleProcessor}},
        {"osgParticle::RandomRateCounter", {checkRateCounter}},
        {"osgParticle::ConstantRateCounter", {checkRateCounter}},
        {"osgParticle::PointPlacer", {}},
        {"osgParticle::BoxPlacer", {}},
        {"osgParticle::SectorPlacer", {}},
        {"osgParticle::SegmentPlacer", {}},
        {"osgParticle::MultiSegmentPlacer", {}},
        {"osgParticle::CompositePlacer", {checkCompositePlacer}},
        {"osgParticle::RadialShooter", {}},
        {"osgParticle::LinearInterpolator", {}},
        {"osgParticle::AccelOperator", {}},
        {"osgParticle::AngularAccelOperator", {}},
        {"osgParticle::AngularDampingOperator", {}},
        {"osgParticle::DampingOperator", {}},
        {"osgParticle::ExplosionOperator", {}},
        {"osgParticle::FluidFrictionOperator", {}},
        {"osgParticle::ForceOperator", {}},
        {"osgParticle::OrbitOperator", {}},
        {"osgParticle::BounceOperator", {}},
        {"osgParticle::SinkOperator", {}},
        // Special effects: groups drawn with techniques of their own.
        {"osgFX::Outline", {checkNodeParts, checkEffect}},
        {"osgFX::Scribe", {checkNodeParts, checkEffect}},
        {"osgFX::Cartoon", {checkNodeParts, checkEffect, checkEffectNumbers}},
        {"osgFX::SpecularHighlights", {checkNodeParts, checkEffect, checkEffectNumbers}},
        {"osgFX::AnisotropicLighting", {checkNodeParts, checkEffect, checkEffectNumbers}},
        {"osgFX::BumpMapping", {checkNodeParts, checkEffect, checkEffectNumbers}},
        {"osgFX::MultiTextureControl", {checkNodeParts, checkEffectNumbers}},
    };
    return rows;
}

std::string scenecheck::checkNodeKitLinks(const SceneWalk& walk)
{
    // The animation manager links each channel to the callbacks named as the channel's target: a
    // transform's element of the channel's name, a morph updater's target weight, or the value of a
    // material's or a uniform's updater whose part of a name the channel's holds. The kit then
    // drives the element's value with the channel's; a channel of another value type loses its
    // target there and the next frame follows an empty pointer.
    std::vector<osgAnimation::UpdateMatrixTransform*> transforms;
    std::vector<osgAnimation::UpdateMorph*> morphs;
    std::vector<osgAnimation::Channel*> channels;
    // A material's or a uniform's updater: the part of a channel's name it links, and the value it drives.
    struct ValueUpdater
    {
        const osg::Object* updater;
        const char* channelName;
        const std::type_info& target;
    };
    std::vector<ValueUpdater> updaters;
    for (osg::Object* object : walk.linked())
    {
        if (auto* transform = dynamic_cast<osgAnimation::UpdateMatrixTransform*>(object))
            transforms.push_back(transform);
        else if (auto* morph = dynamic_cast<osgAnimation::UpdateMorph*>(object))
            morphs.push_back(morph);
        else if (auto* channel = dynamic_cast<osgAnimation::Channel*>(object))
            channels.push_back(channel);
        else if (dynamic_cast<osgAnimation::UpdateMaterial*>(object))
            updaters.push_back({object, "diffuse", typeid(osgAnimation::Vec4Target)});
        else if (dynamic_cast<osgAnimation::UpdateFloatUniform*>(object))
            updaters.push_back({object, "uniform", typeid(osgAnimation::FloatTarget)});
        else if (dynamic_cast<osgAnimation::UpdateVec2fUniform*>(object))
            updaters.push_back({object, "uniform", typeid(osgAnimation::Vec2Target)});
        else if (dynamic_cast<osgAnimation::UpdateVec3fUniform*>(object))
            updaters.push_back({object, "uniform", typeid(osgAnimation::Vec3Target)});
        else if (dynamic_cast<osgAnimation::UpdateVec4fUniform*>(object))
            updaters.push_back({object, "uniform", typeid(osgAnimation::Vec4Target)});
        else if (dynamic_cast<osgAnimation::UpdateMatrixfUniform*>(object))
            updaters.push_back({object, "uniform", typeid(osgAnimation::MatrixTarget)});
    }
    const char* const mismatch = "an animation channel drives a value of another type";
    for (osgAnimation::Channel* channel : channels)
    {
        const std::type_info& driven = typeid(*channel->getTarget());
        for (osgAnimation::UpdateMatrixTransform* transform : transforms)
        {
            if (transform->getName() != channel->getTargetName()) continue;
            for (const osg::ref_ptr<osgAnimation::StackedTransformElement>& element : transform->getStackedTransforms())
            {
                if (element->getName().empty() || element->getName() != channel->getName()) continue;
                osgAnimation::Target* target = element->getOrCreateTarget();
                if (target && typeid(*target) != driven) return mismatch;
            }
        }
        for (osgAnimation::UpdateMorph* morph : morphs)
        {
            const auto& names = morph->getTargetNames();
            if (std::find(names.begin(), names.end(), channel->getTargetName()) == names.end()) continue;
            if (morphTargetIndex(channel->getName()) && driven != typeid(osgAnimation::FloatTarget)) return mismatch;
        }
        for (const ValueUpdater& updater : updaters)
            if (updater.updater->getName() == channel->getTargetName() &&
                channel->getName().find(updater.channelName) != std::string::npos && driven != updater.target)
                return mismatch;
    }
    return std::string();
}
