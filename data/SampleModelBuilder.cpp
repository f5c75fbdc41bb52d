/*
 * Builds a small textured courtyard scene from code and writes it as a binary scene-graph stream.
 * Deterministic lattice noise fills procedural RGB images, and the constructor turns each image
 * into a textured, lit state set. box, cylinder and floor then push quads and triangles through a
 * MeshBuilder into one geometry per geode, and those geodes share the state sets. build arranges
 * named groups of these pieces and adds a sun light and a ModelInformation node holding the start
 * view. writeModelFile writes to a temporary file through the osgb writer and renames it into
 * place only when the write succeeded.
 */
#include "SampleModelBuilder.h"

#include "modelinfo/ModelInformation.h"

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Light>
#include <osg/LightSource>
#include <osg/Material>
#include <osg/MatrixTransform>
#include <osg/Texture2D>
#include <osgDB/Options>
#include <osgDB/ReaderWriter>
#include <osgDB/Registry>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>

namespace
{
// Deterministic lattice noise: the sample must come out byte-identical on every build.
float lattice(int x, int y, int period, std::uint32_t seed)
{
    // Wraps the cell index into 0..period-1, negatives included: x = -1 with period 4 gives ((-1 %
    // 4) + 4) % 4 = 3, so cell period matches cell 0 and the noise repeats with no seam.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    // Unsigned 32-bit arithmetic wraps modulo 2^32, which the language defines, so the hash has
    // the same value on every platform.
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // The low 16 bits divided by 65535 give a value from 0 to 1 inclusive.
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

// Smoothstep: 0 at 0 and 1 at 1, with zero slope at both ends so cell borders show no crease; t =
// 0.5 gives 0.25 * 2 = 0.5.
float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

/** Value noise that repeats every `period` lattice cells, so textures tile without seams. */
float valueNoise(float x, float y, int period, std::uint32_t seed)
{
    // floor rather than a cast to int, so a negative coordinate such as -0.3 picks cell -1 and a
    // fraction of 0.7, not cell 0.
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = smooth(x - static_cast<float>(x0));
    const float fy = smooth(y - static_cast<float>(y0));
    const float a = lattice(x0, y0, period, seed);
    const float b = lattice(x0 + 1, y0, period, seed);
    const float c = lattice(x0, y0 + 1, period, seed);
    const float d = lattice(x0 + 1, y0 + 1, period, seed);
    // Bilinear blend of the four corner values with smoothed weights: fx = fy = 0 gives a, fx = 1
    // and fy = 0 gives b, and the result stays within 0..1.
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

/** A few octaves of value noise over the unit square (u, v in 0..1), in 0..1. */
float fractal(float u, float v, int basePeriod, int octaves, std::uint32_t seed)
{
    // Octave weights run 0.5, 0.25, 0.125, and so on.
    float sum = 0.0f, weight = 0.5f, total = 0.0f;
    int period = basePeriod;
    for (int i = 0; i < octaves; ++i)
    {
        // u * period spans exactly period cells over the unit square, so each octave repeats at u
        // = 1 and the sum tiles. seed + i gives each octave its own hash.
        sum += weight * valueNoise(u * period, v * period, period, seed + i);
        total += weight;
        weight *= 0.5f;
        period *= 2;
    }
    // Divides by the summed weights to stay within 0..1: with 4 octaves the total is 0.9375.
    return sum / total;
}

osg::ref_ptr<osg::Image> newImage(int size)
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    // Three unsigned bytes per pixel, the layout that put writes into.
    image->allocateImage(size, size, 1, GL_RGB, GL_UNSIGNED_BYTE);
    image->setInternalTextureFormat(GL_RGB);
    // Kept inside the model file whatever writer options a later export uses.
    image->setWriteHint(osg::Image::STORE_INLINE);
    return image;
}

void put(osg::Image& image, int x, int y, float r, float g, float b)
{
    // Clamps to 0..1 and rounds to nearest: 0.5 maps to 127.5 + 0.5 = 128.
    unsigned char* p = image.data(x, y);
    p[0] = static_cast<unsigned char>(std::clamp(r, 0.0f, 1.0f) * 255.0f + 0.5f);
    p[1] = static_cast<unsigned char>(std::clamp(g, 0.0f, 1.0f) * 255.0f + 0.5f);
    p[2] = static_cast<unsigned char>(std::clamp(b, 0.0f, 1.0f) * 255.0f + 0.5f);
}

/** Collects triangles with normals and texture coordinates into one geometry. */
class MeshBuilder
{
public:
    // Non-indexed: every triangle appends its own three vertices, normals and coordinates, so the
    // three arrays always stay the same length.
    MeshBuilder() : _vertices(new osg::Vec3Array), _normals(new osg::Vec3Array), _texCoords(new osg::Vec2Array) {}

    void triangle(const osg::Vec3& a, const osg::Vec3& b, const osg::Vec3& c, const osg::Vec3& na, const osg::Vec3& nb,
                  const osg::Vec3& nc, const osg::Vec2& ta, const osg::Vec2& tb, const osg::Vec2& tc)
    {
        _vertices->push_back(a);
        _vertices->push_back(b);
        _vertices->push_back(c);
        _normals->push_back(na);
        _normals->push_back(nb);
        _normals->push_back(nc);
        _texCoords->push_back(ta);
        _texCoords->push_back(tb);
        _texCoords->push_back(tc);
    }

    /** A flat quad a-b-c-d, counter-clockwise seen from the side its normal points to. */
    void quad(const osg::Vec3& a, const osg::Vec3& b, const osg::Vec3& c, const osg::Vec3& d, const osg::Vec2& ta,
              const osg::Vec2& tb, const osg::Vec2& tc, const osg::Vec2& td)
    {
        // The normal is the cross product of the edges a-b and a-c, so a counter-clockwise order
        // seen from outside points it outward. Only a, b and c set it, so d is taken to lie in
        // their plane.
        osg::Vec3 n = (b - a) ^ (c - a);
        n.normalize();
        triangle(a, b, c, n, n, n, ta, tb, tc);
        triangle(a, c, d, n, n, n, ta, tc, td);
    }

    // The draw count is fixed from the vertex array at this call, and the arrays are handed to the
    // geometry rather than copied here.
    osg::Geometry* finish(const std::string& name)
    {
        osg::Geometry* geometry = new osg::Geometry;
        geometry->setName(name);
        geometry->setVertexArray(_vertices.get());
        geometry->setNormalArray(_normals.get(), osg::Array::BIND_PER_VERTEX);
        geometry->setTexCoordArray(0, _texCoords.get(), osg::Array::BIND_PER_VERTEX);
        geometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_vertices->size())));
        return geometry;
    }

private:
    osg::ref_ptr<osg::Vec3Array> _vertices;
    osg::ref_ptr<osg::Vec3Array> _normals;
    osg::ref_ptr<osg::Vec2Array> _texCoords;
};

// The state set goes on the geode, and one state set is passed to many geodes that share a
// material.
osg::Geode* geodeOf(osg::Geometry* geometry, osg::StateSet* state, const std::string& name)
{
    osg::Geode* geode = new osg::Geode;
    geode->setName(name);
    geode->addDrawable(geometry);
    geode->setStateSet(state);
    return geode;
}
}

// Each material is built once here and shared by every piece of the scene that build creates.
SampleModelBuilder::SampleModelBuilder()
{
    _tiles = texturedState(makeTileImage(256).get(), osg::Vec4(0.85f, 0.82f, 0.78f, 1.0f));
    _bricks = texturedState(makeBrickImage(256).get(), osg::Vec4(0.9f, 0.85f, 0.8f, 1.0f));
    _wood = texturedState(makeWoodImage(128).get(), osg::Vec4(0.9f, 0.85f, 0.8f, 1.0f));
    _stone = texturedState(makeStoneImage(128).get(), osg::Vec4(0.9f, 0.9f, 0.9f, 1.0f));
    _leaves = texturedState(makeLeafImage(128).get(), osg::Vec4(0.8f, 0.9f, 0.8f, 1.0f));
    _water = texturedState(makeWaterImage(128).get(), osg::Vec4(0.9f, 0.95f, 1.0f, 1.0f));
    // Bark reuses the wood pattern at 64 pixels with a darker tint.
    _bark = texturedState(makeWoodImage(64).get(), osg::Vec4(0.55f, 0.45f, 0.4f, 1.0f));
}

osg::ref_ptr<osg::StateSet> SampleModelBuilder::texturedState(osg::Image* image, const osg::Vec4& tint)
{
    osg::ref_ptr<osg::StateSet> state = new osg::StateSet;
    osg::Texture2D* texture = new osg::Texture2D(image);
    // REPEAT is needed because texture coordinates are metres times tiles per metre and run well
    // past 1.
    texture->setWrap(osg::Texture::WRAP_S, osg::Texture::REPEAT);
    texture->setWrap(osg::Texture::WRAP_T, osg::Texture::REPEAT);
    // Mipmapped minification.
    texture->setFilter(osg::Texture::MIN_FILTER, osg::Texture::LINEAR_MIPMAP_LINEAR);
    texture->setFilter(osg::Texture::MAG_FILTER, osg::Texture::LINEAR);
    state->setTextureAttributeAndModes(0, texture, osg::StateAttribute::ON);

    osg::Material* material = new osg::Material;
    // Ambient is 0.35 and diffuse is 0.75 of the tint, with a faint specular highlight.
    material->setAmbient(osg::Material::FRONT_AND_BACK, tint * 0.35f);
    material->setDiffuse(osg::Material::FRONT_AND_BACK, tint * 0.75f);
    material->setSpecular(osg::Material::FRONT_AND_BACK, osg::Vec4(0.05f, 0.05f, 0.05f, 1.0f));
    material->setShininess(osg::Material::FRONT_AND_BACK, 8.0f);
    state->setAttributeAndModes(material, osg::StateAttribute::ON);
    return state;
}

osg::ref_ptr<osg::Image> SampleModelBuilder::makeTileImage(int size)
{
    // 4 x 4 square flagstones with grout; each stone has its own shade.
    osg::ref_ptr<osg::Image> image = newImage(size);
    // For 256 pixels, each flagstone cell is 64 pixels square.
    const int cell = size / 4;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const int cx = x / cell, cy = y / cell;
            // gx and gy are the distances to the nearest cell edge, so the min(gx, gy) < 2 test
            // below draws grout 2 pixels deep on each side of every border, 4 pixels in all.
            const int gx = std::min(x % cell, cell - 1 - x % cell);
            const int gy = std::min(y % cell, cell - 1 - y % cell);
            const float n = fractal(x / float(size), y / float(size), 8, 4, 11);
            // lattice with period 4 over the cell indices 0..3 gives each stone a fixed shade of
            // its own.
            const float shade = 0.82f + 0.18f * lattice(cx, cy, 4, 5) + 0.12f * (n - 0.5f);
            if (std::min(gx, gy) < 2)
                put(*image, x, y, 0.45f + 0.1f * n, 0.42f + 0.1f * n, 0.38f + 0.1f * n);
            else
                put(*image, x, y, 0.86f * shade, 0.78f * shade, 0.64f * shade);
        }
    return image;
}

osg::ref_ptr<osg::Image> SampleModelBuilder::makeBrickImage(int size)
{
    // 8 rows of 4 bricks, every other row shifted by half a brick.
    osg::ref_ptr<osg::Image> image = newImage(size);
    // For 256 pixels, rows are 32 pixels high and bricks 64 wide.
    const int rowHeight = size / 8, brickWidth = size / 4;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const int row = y / rowHeight;
            // Odd rows shift by half a brick, 32 pixels. The modulo wraps the shift back into the
            // image so the texture still tiles horizontally.
            const int shifted = (x + (row % 2) * brickWidth / 2) % size;
            const int column = shifted / brickWidth;
            // The mortar is 3 pixels at the top of every row and at the left of every brick.
            const bool mortar = (y % rowHeight) < 3 || (shifted % brickWidth) < 3;
            const float n = fractal(x / float(size), y / float(size), 16, 3, 23);
            if (mortar)
                put(*image, x, y, 0.72f + 0.1f * n, 0.70f + 0.1f * n, 0.64f + 0.1f * n);
            else
            {
                // Period 8 covers the 4 columns and 8 rows, so each brick gets its own stable
                // shade.
                const float shade = 0.75f + 0.25f * lattice(column, row, 8, 7);
                put(*image, x, y, (0.62f + 0.2f * n) * shade, (0.28f + 0.1f * n) * shade, (0.2f + 0.06f * n) * shade);
            }
        }
    return image;
}

osg::ref_ptr<osg::Image> SampleModelBuilder::makeWoodImage(int size)
{
    // Four planks with a stretched grain along s.
    osg::ref_ptr<osg::Image> image = newImage(size);
    const int plank = size / 4;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float u = x / float(size), v = y / float(size);
            // sin(v * 40 * pi) gives 20 stripes down v, each running along s. The fractal term
            // bends them into grain.
            const float grain = 0.5f + 0.5f * std::sin((v * 40.0f + 6.0f * fractal(u, v, 2, 3, 31)) * 3.14159f);
            // One shade per plank: y / plank runs 0..3.
            const float shade = 0.8f + 0.2f * lattice(y / plank, 0, 4, 3);
            // The first 2 rows of each plank form a dark seam.
            const bool seam = (y % plank) < 2;
            const float k = seam ? 0.45f : shade * (0.75f + 0.25f * grain);
            put(*image, x, y, 0.72f * k, 0.5f * k, 0.3f * k);
        }
    return image;
}

osg::ref_ptr<osg::Image> SampleModelBuilder::makeStoneImage(int size)
{
    osg::ref_ptr<osg::Image> image = newImage(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float n = fractal(x / float(size), y / float(size), 4, 5, 41);
            // 1 - |sin| peaks where the sine crosses zero, and the 8th power narrows those peaks
            // into thin veins. Adding n to x makes the veins wander.
            const float vein = std::pow(1.0f - std::fabs(std::sin((x / float(size) + n) * 3.14159f * 3.0f)), 8.0f);
            const float k = 0.78f + 0.2f * n - 0.25f * vein;
            put(*image, x, y, 0.93f * k, 0.91f * k, 0.87f * k);
        }
    return image;
}

osg::ref_ptr<osg::Image> SampleModelBuilder::makeLeafImage(int size)
{
    osg::ref_ptr<osg::Image> image = newImage(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float n = fractal(x / float(size), y / float(size), 8, 4, 53);
            put(*image, x, y, 0.15f + 0.2f * n, 0.35f + 0.45f * n, 0.1f + 0.1f * n);
        }
    return image;
}

osg::ref_ptr<osg::Image> SampleModelBuilder::makeWaterImage(int size)
{
    osg::ref_ptr<osg::Image> image = newImage(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float n = fractal(x / float(size), y / float(size), 4, 4, 67);
            // Mapping the noise through a sine turns its slopes into bands of ripples.
            const float ripple = 0.5f + 0.5f * std::sin((n * 6.0f) * 3.14159f);
            put(*image, x, y, 0.15f + 0.2f * ripple, 0.4f + 0.2f * ripple, 0.6f + 0.25f * ripple);
        }
    return image;
}

// tpm is texture repeats per metre.
osg::Node* SampleModelBuilder::box(const osg::Vec3& lo, const osg::Vec3& hi, osg::StateSet* state, float tpm,
                                   const std::string& name)
{
    MeshBuilder mesh;
    // For example, the north wall is 20.6 m wide, so at tpm 0.5 its s coordinate runs 0..10.3 and
    // the bricks repeat 10.3 times.
    const float sx = (hi.x() - lo.x()) * tpm, sy = (hi.y() - lo.y()) * tpm, sz = (hi.z() - lo.z()) * tpm;
    const osg::Vec3 p000(lo.x(), lo.y(), lo.z()), p100(hi.x(), lo.y(), lo.z()), p110(hi.x(), hi.y(), lo.z()),
        p010(lo.x(), hi.y(), lo.z()), p001(lo.x(), lo.y(), hi.z()), p101(hi.x(), lo.y(), hi.z()),
        p111(hi.x(), hi.y(), hi.z()), p011(lo.x(), hi.y(), hi.z());
    const osg::Vec2 o(0, 0);
    // Each face is wound counter-clockwise from outside. For -y, (p100 - p000) ^ (p101 - p000) =
    // (dx,0,0) ^ (dx,0,dz) = (0,-dx*dz,0), which points outward.
    mesh.quad(p000, p100, p101, p001, o, {sx, 0}, {sx, sz}, {0, sz}); // -y
    mesh.quad(p110, p010, p011, p111, o, {sx, 0}, {sx, sz}, {0, sz}); // +y
    mesh.quad(p100, p110, p111, p101, o, {sy, 0}, {sy, sz}, {0, sz}); // +x
    mesh.quad(p010, p000, p001, p011, o, {sy, 0}, {sy, sz}, {0, sz}); // -x
    mesh.quad(p001, p101, p111, p011, o, {sx, 0}, {sx, sy}, {0, sy}); // top
    mesh.quad(p010, p110, p100, p000, o, {sx, 0}, {sx, sy}, {0, sy}); // bottom
    return geodeOf(mesh.finish(name), state, name);
}

osg::Node* SampleModelBuilder::cylinder(const osg::Vec3& base, float radius, float topRadius, float height,
                                        int segments, osg::StateSet* state, float tpm, const std::string& name)
{
    MeshBuilder mesh;
    // Tilts the side normals upward to match the taper. A column with radii 0.3 and 0.26 over 3 m
    // gives 0.0133, and a crown cone of 1.3 m over 2.2 m gives 0.59.
    const float slope = (radius - topRadius) / height;
    // around is the circumference times tpm, so s runs once around the sides from 0 to that
    // length.
    const float around = 2.0f * 3.14159265f * radius * tpm;
    const osg::Vec3 top = base + osg::Vec3(0, 0, height);
    for (int i = 0; i < segments; ++i)
    {
        const float a0 = 2.0f * 3.14159265f * i / segments, a1 = 2.0f * 3.14159265f * (i + 1) / segments;
        const osg::Vec3 d0(std::cos(a0), std::sin(a0), 0), d1(std::cos(a1), std::sin(a1), 0);
        osg::Vec3 n0 = d0 + osg::Vec3(0, 0, slope), n1 = d1 + osg::Vec3(0, 0, slope);
        n0.normalize();
        n1.normalize();
        const float s0 = around * i / segments, s1 = around * (i + 1) / segments, t = height * tpm;
        const osg::Vec3 b0 = base + d0 * radius, b1 = base + d1 * radius;
        const osg::Vec3 t0 = top + d0 * topRadius, t1 = top + d1 * topRadius;
        // The first side triangle is always added. With a top radius of 0 (a cone), t0 and t1 meet
        // at the apex, so the second triangle and the top cap would collapse and are left out.
        mesh.triangle(b0, b1, t1, n0, n1, n1, {s0, 0}, {s1, 0}, {s1, t});
        if (topRadius > 0.0f)
        {
            mesh.triangle(b0, t1, t0, n0, n1, n0, {s0, 0}, {s1, t}, {s0, t});
            const osg::Vec3 up(0, 0, 1);
            mesh.triangle(top, t0, t1, up, up, up, {0.5f, 0.5f}, {0.5f + 0.5f * d0.x(), 0.5f + 0.5f * d0.y()},
                          {0.5f + 0.5f * d1.x(), 0.5f + 0.5f * d1.y()});
        }
        const osg::Vec3 down(0, 0, -1);
        // The bottom cap is wound base, b1, b0 so that it faces down.
        mesh.triangle(base, b1, b0, down, down, down, {0.5f, 0.5f}, {0.5f + 0.5f * d1.x(), 0.5f + 0.5f * d1.y()},
                      {0.5f + 0.5f * d0.x(), 0.5f + 0.5f * d0.y()});
    }
    return geodeOf(mesh.finish(name), state, name);
}

osg::Node* SampleModelBuilder::floor(float half, int divisions, osg::StateSet* state, float tpm)
{
    MeshBuilder mesh;
    // For half 10 and 20 divisions, each cell is 1 m.
    const float step = 2.0f * half / divisions;
    for (int j = 0; j < divisions; ++j)
        for (int i = 0; i < divisions; ++i)
        {
            const float x0 = -half + i * step, x1 = x0 + step, y0 = -half + j * step, y1 = y0 + step;
            // The coordinates run from the floor's corner: (x + half) * tpm gives s from 0 to 10
            // at tpm 0.5, continuous across all cells.
            mesh.quad({x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, {(x0 + half) * tpm, (y0 + half) * tpm},
                      {(x1 + half) * tpm, (y0 + half) * tpm}, {(x1 + half) * tpm, (y1 + half) * tpm},
                      {(x0 + half) * tpm, (y1 + half) * tpm});
        }
    return geodeOf(mesh.finish("Floor"), state, "Floor");
}

osg::ref_ptr<osg::Group> SampleModelBuilder::build()
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->setName("Sample courtyard");

    // A low sun from the south-west beside the viewer's headlight, so that faces turned away
    // from the camera are still told apart.
    osg::LightSource* sun = new osg::LightSource;
    sun->setName("Sun");
    osg::Light* light = sun->getLight();
    // Light number 1, leaving light 0 to the headlight.
    light->setLightNum(1);
    // w = 0 makes the light directional, so only its direction counts.
    light->setPosition(osg::Vec4(-0.4f, -0.6f, 0.7f, 0.0f));
    light->setAmbient(osg::Vec4(0.15f, 0.15f, 0.17f, 1.0f));
    light->setDiffuse(osg::Vec4(0.5f, 0.47f, 0.4f, 1.0f));
    light->setSpecular(osg::Vec4(0.2f, 0.2f, 0.2f, 1.0f));
    sun->setLocalStateSetModes(osg::StateAttribute::ON);
    // Switches light 1 on in the root's state set so the whole scene is lit by it.
    sun->setStateSetModes(*root->getOrCreateStateSet(), osg::StateAttribute::ON);
    root->addChild(sun);

    // The courtyard is 20 m square inside walls 0.3 m thick and 3 m high.
    const float half = 10.0f, wall = 0.3f, wallHeight = 3.0f;
    root->addChild(floor(half, 20, _tiles.get(), 0.5f));

    osg::Group* walls = new osg::Group;
    walls->setName("Walls");
    // The north wall spans x from -10.3 to 10.3 so that it also covers the corners. The east and
    // west walls sit between the north and south walls.
    walls->addChild(
        box({-half - wall, half, 0}, {half + wall, half + wall, wallHeight}, _bricks.get(), 0.5f, "North wall"));
    walls->addChild(box({half, -half, 0}, {half + wall, half, wallHeight}, _bricks.get(), 0.5f, "East wall"));
    walls->addChild(box({-half - wall, -half, 0}, {-half, half, wallHeight}, _bricks.get(), 0.5f, "West wall"));
    // The south wall has a gate in its middle.
    walls->addChild(
        box({-half - wall, -half - wall, 0}, {-1.5f, -half, wallHeight}, _bricks.get(), 0.5f, "South wall west"));
    walls->addChild(
        box({1.5f, -half - wall, 0}, {half + wall, -half, wallHeight}, _bricks.get(), 0.5f, "South wall east"));
    // The lintel runs from 2.4 m to the wall top over the gap from -1.5 to 1.5, leaving a gateway
    // 3 m wide and 2.4 m high.
    walls->addChild(box({-1.5f, -half - wall, 2.4f}, {1.5f, -half, wallHeight}, _bricks.get(), 0.5f, "Gate lintel"));
    root->addChild(walls);

    osg::Group* fountain = new osg::Group;
    fountain->setName("Fountain");
    // The basin is 2 m in radius and 0.5 m high.
    fountain->addChild(cylinder({0, 0, 0}, 2.0f, 2.0f, 0.5f, 48, _stone.get(), 1.0f, "Fountain basin"));
    // The water stands a little above the basin's top, never at the same depth (no flicker).
    fountain->addChild(cylinder({0, 0, 0.5f}, 1.8f, 1.8f, 0.03f, 48, _water.get(), 0.5f, "Fountain water"));
    // The column runs from 0.5 to 1.7, where the bowl starts.
    fountain->addChild(cylinder({0, 0, 0.5f}, 0.25f, 0.2f, 1.2f, 24, _stone.get(), 1.0f, "Fountain column"));
    fountain->addChild(cylinder({0, 0, 1.7f}, 0.7f, 0.7f, 0.12f, 32, _stone.get(), 1.0f, "Fountain bowl"));
    root->addChild(fountain);

    osg::Group* columns = new osg::Group;
    columns->setName("Columns");
    const float spots[4][2] = {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}};
    for (int i = 0; i < 4; ++i)
    {
        const osg::Vec3 at(spots[i][0], spots[i][1], 0);
        const std::string name = "Column " + std::to_string(i + 1);
        // Each column stacks a plinth from 0 to 0.3, a shaft from 0.3 to 3.3 and a capital from
        // 3.3 to 3.5.
        columns->addChild(box(at + osg::Vec3(-0.45f, -0.45f, 0), at + osg::Vec3(0.45f, 0.45f, 0.3f), _stone.get(), 1.0f,
                              name + " plinth"));
        columns->addChild(cylinder(at + osg::Vec3(0, 0, 0.3f), 0.3f, 0.26f, 3.0f, 24, _stone.get(), 1.0f, name));
        columns->addChild(box(at + osg::Vec3(-0.4f, -0.4f, 3.3f), at + osg::Vec3(0.4f, 0.4f, 3.5f), _stone.get(), 1.0f,
                              name + " capital"));
    }
    root->addChild(columns);

    osg::Group* crates = new osg::Group;
    crates->setName("Crates");
    crates->addChild(box({6.5f, 6.5f, 0}, {7.7f, 7.7f, 1.2f}, _wood.get(), 0.8f, "Crate 1"));
    crates->addChild(box({7.9f, 6.6f, 0}, {9.1f, 7.8f, 1.2f}, _wood.get(), 0.8f, "Crate 2"));
    // Crate 3 starts at z 1.2, on top of crates 1 and 2.
    crates->addChild(box({7.2f, 6.9f, 1.2f}, {8.2f, 7.9f, 2.2f}, _wood.get(), 0.8f, "Crate 3"));
    crates->addChild(box({8.2f, 3.0f, 0}, {9.0f, 3.8f, 0.8f}, _wood.get(), 0.8f, "Crate 4"));
    root->addChild(crates);

    osg::Group* benches = new osg::Group;
    benches->setName("Benches");
    for (int side = -1; side <= 1; side += 2)
    {
        // side takes only -1 and 1, putting the benches at x = -3.5 and 3.5.
        const float x = side * 3.5f;
        const std::string name = side < 0 ? "West bench" : "East bench";
        benches->addChild(box({x - 0.25f, -1.0f, 0.4f}, {x + 0.25f, 1.0f, 0.48f}, _wood.get(), 1.0f, name + " seat"));
        benches->addChild(box({x - 0.2f, -0.9f, 0}, {x + 0.2f, -0.7f, 0.4f}, _stone.get(), 1.0f, name + " leg 1"));
        benches->addChild(box({x - 0.2f, 0.7f, 0}, {x + 0.2f, 0.9f, 0.4f}, _stone.get(), 1.0f, name + " leg 2"));
    }
    root->addChild(benches);

    osg::Group* trees = new osg::Group;
    trees->setName("Trees");
    const float treeSpots[2][2] = {{-7.5f, 7.0f}, {-7.0f, -6.5f}};
    for (int i = 0; i < 2; ++i)
    {
        const osg::Vec3 at(treeSpots[i][0], treeSpots[i][1], 0);
        const std::string name = "Tree " + std::to_string(i + 1);
        trees->addChild(box(at + osg::Vec3(-0.8f, -0.8f, 0), at + osg::Vec3(0.8f, 0.8f, 0.5f), _bricks.get(), 1.0f,
                            name + " planter"));
        trees->addChild(
            cylinder(at + osg::Vec3(0, 0, 0.5f), 0.18f, 0.12f, 1.6f, 12, _bark.get(), 2.0f, name + " trunk"));
        trees->addChild(
            cylinder(at + osg::Vec3(0, 0, 1.6f), 1.3f, 0.0f, 2.2f, 20, _leaves.get(), 1.0f, name + " crown low"));
        trees->addChild(
            cylinder(at + osg::Vec3(0, 0, 2.8f), 0.9f, 0.0f, 1.8f, 20, _leaves.get(), 1.0f, name + " crown high"));
    }
    root->addChild(trees);
    // The model opens inside the gate, looking across the fountain at a standing eye height.
    osg::ref_ptr<ModelInformation> information = new ModelInformation;
    // lookAt gives a view matrix, and its inverse is the camera's placement in the world. The eye
    // is at (0, -9, 1.8), just inside the south wall at y = -10, looking north and slightly down.
    information->setInitialMatrix(osg::Matrixd::inverse(
        osg::Matrixd::lookAt(osg::Vec3d(0.0, -9.0, 1.8), osg::Vec3d(0.0, 2.0, 1.0), osg::Vec3d(0.0, 0.0, 1.0))));
    root->addChild(information.get());
    return root;
}

bool SampleModelBuilder::writeModelFile(osg::Node& root, const std::string& path, std::string& error)
{
    // The binary writer is looked up through the osgDB registry by its extension.
    osgDB::ReaderWriter* rw = osgDB::Registry::instance()->getReaderWriterForExtension("osgb");
    if (!rw)
    {
        error = "no writer for the binary scene-graph stream (is the osgb plug-in installed?)";
        return false;
    }
    const std::string temporary = path + ".tmp";
    {
        std::ofstream stream(temporary.c_str(), std::ios::out | std::ios::binary | std::ios::trunc);
        if (!stream)
        {
            error = "cannot open " + temporary + " for writing";
            return false;
        }
        // IncludeData asks the writer to embed image data in the stream itself.
        osg::ref_ptr<osgDB::Options> options = new osgDB::Options("WriteImageHint=IncludeData");
        const osgDB::ReaderWriter::WriteResult result = rw->writeNode(root, stream, options.get());
        // Closing before the check lets a failure while flushing buffered data show up in the
        // stream state.
        stream.close();
        if (!result.success() || !stream)
        {
            error = "writing " + temporary + " failed: " + result.message();
            // The partial temporary file is deleted, and path is left untouched.
            std::remove(temporary.c_str());
            return false;
        }
    }
    // The file at path is replaced only by this rename, after a complete write, so a failed write
    // never leaves a truncated model there.
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        error = "cannot rename " + temporary + " to " + path;
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
