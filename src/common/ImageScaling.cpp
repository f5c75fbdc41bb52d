/*
 * Scales 8-bit images by area averaging, keeping the source's pixel format. scaleImageOpaque
 * checks the image and then takes one of two paths: when both sizes divide evenly it sums whole
 * blocks in integers, otherwise it builds per-axis weight lists with makeTaps and applies them
 * separably, first along each source row and then across rows. Both paths set any alpha channel to
 * 255.
 */
#include "common/ImageScaling.h"

#include <osg/GL>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
// One source index and the part of a target pixel's extent it covers.
struct Tap
{
    int source;
    float weight;
};

// For each target index the source indices it covers, weighted by the covered part and divided
// by the target pixel's extent in source pixels, so that the weights of one target sum to 1.
std::vector<std::vector<Tap>> makeTaps(int sourceSize, int targetSize)
{
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(targetSize));
    const double scale = static_cast<double>(sourceSize) / targetSize;
    for (int t = 0; t < targetSize; ++t)
    {
        // Source 5 to target 2: scale 2.5, target 0 covers [0, 2.5) and gets taps 0 and 1 at 0.4
        // and 2 at 0.2; target 1 covers [2.5, 5) and gets 2 at 0.2, 3 and 4 at 0.4.
        const double begin = t * scale, end = (t + 1) * scale;
        const int first = static_cast<int>(begin);
        // Backing off the end keeps a target that ends on a pixel edge, such as 2.0, from listing
        // the next source pixel; zero coverage is dropped below as well.
        const int last = std::min(sourceSize - 1, static_cast<int>(end - 1e-9));
        for (int s = first; s <= last; ++s)
        {
            const double covered = std::min<double>(end, s + 1) - std::max<double>(begin, s);
            if (covered > 0.0) taps[t].push_back({s, static_cast<float>(covered / scale)});
        }
    }
    return taps;
}

// Bytes per pixel of the supported formats; 0 marks any other format, for which scaleImageOpaque
// returns null.
int channelsOf(GLenum format)
{
    switch (format)
    {
    case GL_RGB:
    case GL_BGR: return 3;
    case GL_RGBA:
    case GL_BGRA: return 4;
    case GL_LUMINANCE: return 1;
    case GL_LUMINANCE_ALPHA: return 2;
    default: return 0;
    }
}
}

namespace
{
// Whole blocks of source pixels per target pixel (a 1280 x 800 frame to 160 x 80): integer sums,
// several times faster than the weighted taps.
void averageBlocks(const osg::Image& source, osg::Image& target, int channels)
{
    // Called only when the sizes divide evenly, so each source pixel falls in exactly one block.
    const int bw = source.s() / target.s(), bh = source.t() / target.t();
    const int width = target.s();
    const uint32_t area = static_cast<uint32_t>(bw * bh);
    std::vector<uint32_t> sum(static_cast<std::size_t>(width) * channels);
    for (int ty = 0; ty < target.t(); ++ty)
    {
        std::fill(sum.begin(), sum.end(), 0u);
        for (int sy = ty * bh; sy < (ty + 1) * bh; ++sy)
        {
            const uint8_t* in = source.data(0, sy);
            uint32_t* out = sum.data();
            for (int tx = 0; tx < width; ++tx, out += channels)
                for (int k = 0; k < bw; ++k, in += channels)
                    for (int c = 0; c < channels; ++c) out[c] += in[c];
        }
        uint8_t* row = target.data(0, ty);
        // Adding half the area rounds to nearest: a sum of 5 over a 2 x 1 block gives 3.
        for (std::size_t i = 0; i < sum.size(); ++i) row[i] = static_cast<uint8_t>((sum[i] + area / 2) / area);
    }
}
}

osg::ref_ptr<osg::Image> scaleImageOpaque(const osg::Image& source, int width, int height)
{
    const int channels = channelsOf(source.getPixelFormat());
    const int sw = source.s(), sh = source.t();
    if (!channels || source.getDataType() != GL_UNSIGNED_BYTE || !source.data() || source.r() != 1 || sw < 1 ||
        sh < 1 || width < 1 || height < 1)
        return nullptr;
    // Alpha is the last channel of the two- and four-channel formats.
    const bool hasAlpha = channels == 2 || channels == 4;

    osg::ref_ptr<osg::Image> blocks;
    // Whole ratios such as 1280 x 800 to 160 x 80 take the block path; a larger target never does,
    // since it cannot divide the source size.
    if (sw % width == 0 && sh % height == 0)
    {
        blocks = new osg::Image;
        blocks->allocateImage(width, height, 1, source.getPixelFormat(), GL_UNSIGNED_BYTE, 1);
        blocks->setInternalTextureFormat(source.getInternalTextureFormat());
        averageBlocks(source, *blocks, channels);
        if (hasAlpha)
            for (int ty = 0; ty < height; ++ty)
                for (int tx = 0; tx < width; ++tx) blocks->data(tx, ty)[channels - 1] = 255;
        return blocks;
    }

    const std::vector<std::vector<Tap>> columns = makeTaps(sw, width);
    const std::vector<std::vector<Tap>> rows = makeTaps(sh, height);

    osg::ref_ptr<osg::Image> target = new osg::Image;
    target->allocateImage(width, height, 1, source.getPixelFormat(), GL_UNSIGNED_BYTE, 1);
    target->setInternalTextureFormat(source.getInternalTextureFormat());

    const std::size_t rowValues = static_cast<std::size_t>(width) * channels;
    std::vector<float> across(rowValues), sum(rowValues);
    for (int ty = 0; ty < height; ++ty)
    {
        std::fill(sum.begin(), sum.end(), 0.f);
        for (const Tap& row : rows[ty])
        {
            const uint8_t* in = source.data(0, row.source);
            // One source row narrowed to the target width, then added with the row's weight.
            for (int tx = 0; tx < width; ++tx)
            {
                // Four slots cover the widest supported format.
                float value[4] = {0.f, 0.f, 0.f, 0.f};
                for (const Tap& column : columns[tx])
                {
                    const uint8_t* p = in + static_cast<std::size_t>(column.source) * channels;
                    for (int c = 0; c < channels; ++c) value[c] += p[c] * column.weight;
                }
                for (int c = 0; c < channels; ++c) across[static_cast<std::size_t>(tx) * channels + c] = value[c];
            }
            for (std::size_t i = 0; i < rowValues; ++i) sum[i] += across[i] * row.weight;
        }
        uint8_t* out = target->data(0, ty);
        for (std::size_t i = 0; i < rowValues; ++i)
            out[i] = static_cast<uint8_t>(std::min(255.f, std::max(0.f, sum[i] + 0.5f)));
        if (hasAlpha)
            for (int tx = 0; tx < width; ++tx) out[static_cast<std::size_t>(tx) * channels + channels - 1] = 255;
    }
    return target;
}
