#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/** An 8-bit RGB picture read from a binary PPM (P6) file, as `import -depth 8` writes it. */
class E2EImage
{
public:
    struct Pixel
    {
        int r = 0, g = 0, b = 0;
    };

    /** Reads a P6 file; false (and an empty image) on anything else. */
    bool load(const std::string& path);
    bool valid() const { return _width > 0 && _height > 0; }
    int width() const { return _width; }
    int height() const { return _height; }

    Pixel at(int x, int y) const;
    /** Whether the pixel is within `tolerance` of (r, g, b) in every channel. */
    bool near(int x, int y, int r, int g, int b, int tolerance = 3) const;

    /** The part from (x, y) of the given size, clipped to the picture. */
    E2EImage crop(int x, int y, int width, int height) const;
    /** Share (0..1) of the pixels within `tolerance` of (r, g, b). */
    double fractionNear(int r, int g, int b, int tolerance = 3) const;
    /** Distinct colours after dropping the low `dropBits` bits of each channel, counting only
        pixels that are not within `tolerance` of (r, g, b): a flat-shaded picture has few, a
        textured one many. */
    int distinctColoursExcept(int r, int g, int b, int tolerance = 3, int dropBits = 2) const;
    /** Share of the pixels whose colour differs by more than `threshold` (any channel) from the
        same pixel of `other` (same size expected; 1 when the sizes differ). */
    double fractionDifferent(const E2EImage& other, int threshold = 16) const;

    /** Share (0..1) of the pixels for which `test` holds. */
    double fraction(const std::function<bool(const Pixel&)>& test) const;

    /** Writes the picture as a P6 file (for looking at a failure afterwards). */
    bool save(const std::string& path) const;

private:
    int _width = 0;
    int _height = 0;
    std::vector<std::uint8_t> _rgb;
};
