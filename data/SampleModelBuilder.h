#pragma once
#include <osg/Group>
#include <osg/Image>
#include <osg/StateSet>
#include <osg/Vec3>
#include <osg/ref_ptr>

#include <string>

/** Builds the bundled sample model: a walled courtyard of about 20 x 20 m with a fountain,
    columns, crates, benches and two trees, floor at z = 0, z up. Every texture is drawn by
    this code, so the model carries no outside material and writes as one self-contained file. */
class SampleModelBuilder
{
public:
    SampleModelBuilder();

    /** The whole courtyard under one group. */
    osg::ref_ptr<osg::Group> build();

    /** Writes a root through the same binary stream writer the program uses for its own model
        files, with every image stored inside the stream. Written to a temporary file and renamed,
        so a failed build never leaves a half file behind. */
    static bool writeModelFile(osg::Node& root, const std::string& path, std::string& error);

    /** Procedural textures (square, RGB, power-of-two side). */
    static osg::ref_ptr<osg::Image> makeTileImage(int size);
    static osg::ref_ptr<osg::Image> makeBrickImage(int size);
    static osg::ref_ptr<osg::Image> makeWoodImage(int size);
    static osg::ref_ptr<osg::Image> makeStoneImage(int size);
    static osg::ref_ptr<osg::Image> makeLeafImage(int size);
    static osg::ref_ptr<osg::Image> makeWaterImage(int size);

private:
    osg::ref_ptr<osg::StateSet> texturedState(osg::Image* image, const osg::Vec4& tint);

    /** An axis-aligned box from its lower corner to its upper corner; texture coordinates run
        `texturesPerMetre` repeats per metre on every face. */
    osg::Node* box(const osg::Vec3& lower, const osg::Vec3& upper, osg::StateSet* state, float texturesPerMetre,
                   const std::string& name);
    /** An upright cylinder (or a cone when `topRadius` is 0) standing on `base`, with caps. */
    osg::Node* cylinder(const osg::Vec3& base, float radius, float topRadius, float height, int segments,
                        osg::StateSet* state, float texturesPerMetre, const std::string& name);
    /** The floor: a finely divided square at z = 0, so that lighting varies across it. */
    osg::Node* floor(float halfSize, int divisions, osg::StateSet* state, float texturesPerMetre);

    osg::ref_ptr<osg::StateSet> _tiles;
    osg::ref_ptr<osg::StateSet> _bricks;
    osg::ref_ptr<osg::StateSet> _wood;
    osg::ref_ptr<osg::StateSet> _stone;
    osg::ref_ptr<osg::StateSet> _leaves;
    osg::ref_ptr<osg::StateSet> _water;
    osg::ref_ptr<osg::StateSet> _bark;
};
