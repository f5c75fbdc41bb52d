/*
 * Reads, inspects and writes binary PPM (P6) screenshots for the e2e tests. load accepts only a P6
 * header with positive width and height and a maximum value of 255, then copies width × height × 3
 * bytes of row-major RGB; a failed load leaves an empty image. at returns -1 components for points
 * outside the image, which near and the counting helpers treat as no match. crop clips its
 * rectangle to the image, and the fraction functions divide their counts by the pixel count. save
 * writes the header and bytes in the form load reads.
 */
#include "support/E2EImage.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <set>

namespace
{
/** The next header number of a PPM file, skipping blanks and # comments; -1 on failure. */
long headerNumber(const std::string& data, std::size_t& pos)
{
    while (pos < data.size())
    {
        // A # comment runs to the end of its line. Its newline is then skipped as a blank on the
        // next pass.
        if (data[pos] == '#')
            while (pos < data.size() && data[pos] != '\n') ++pos;
        else if (std::isspace(static_cast<unsigned char>(data[pos])))
            ++pos;
        else
            break;
    }
    long value = 0;
    std::size_t digits = 0;
    // At most nine digits are read, which keeps value below 10^9. A tenth digit stays in the data
    // and is read as the next number.
    while (pos < data.size() && std::isdigit(static_cast<unsigned char>(data[pos])) && digits < 9)
    {
        value = value * 10 + (data[pos] - '0');
        ++pos;
        ++digits;
    }
    // No digit at all, for a letter or the end of the data, gives -1, which load's checks refuse.
    return digits ? value : -1;
}
}

bool E2EImage::load(const std::string& path)
{
    // Resetting first means a failed load leaves an empty image, not the previous picture.
    _width = _height = 0;
    _rgb.clear();
    std::ifstream in(path.c_str(), std::ios::in | std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A missing or unreadable file yields empty data, which this check refuses.
    if (data.size() < 2 || data[0] != 'P' || data[1] != '6') return false;
    std::size_t pos = 2;
    const long width = headerNumber(data, pos);
    const long height = headerNumber(data, pos);
    const long maxValue = headerNumber(data, pos);
    // pos must still point inside the data, at the one blank that ends the header.
    if (width <= 0 || height <= 0 || maxValue != 255 || pos >= data.size()) return false;
    ++pos; // the single blank after the header
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    // Too few pixel bytes fail the load; extra trailing bytes are ignored.
    if (data.size() - pos < bytes) return false;
    _rgb.assign(data.begin() + static_cast<long>(pos), data.begin() + static_cast<long>(pos + bytes));
    _width = static_cast<int>(width);
    _height = static_cast<int>(height);
    return true;
}

E2EImage::Pixel E2EImage::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Pixel{-1, -1, -1};
    // Rows are stored one after another at three bytes per pixel. At x = 2, y = 1 in an image 4
    // wide, the pixel starts at (1 × 4 + 2) × 3 = 18.
    const std::size_t i = (static_cast<std::size_t>(y) * _width + x) * 3;
    return Pixel{_rgb[i], _rgb[i + 1], _rgb[i + 2]};
}

bool E2EImage::near(int x, int y, int r, int g, int b, int tolerance) const
{
    const Pixel p = at(x, y);
    // p.r >= 0 rejects the outside marker; each channel must then lie within tolerance on its own.
    return p.r >= 0 && std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
           std::abs(p.b - b) <= tolerance;
}

E2EImage E2EImage::crop(int x, int y, int width, int height) const
{
    E2EImage out;
    // The requested rectangle is clipped to the image. One wholly outside, or of zero size, gives
    // an empty result.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(_width, x + width), y1 = std::min(_height, y + height);
    if (x1 <= x0 || y1 <= y0) return out;
    out._width = x1 - x0;
    out._height = y1 - y0;
    out._rgb.reserve(static_cast<std::size_t>(out._width) * out._height * 3);
    for (int row = y0; row < y1; ++row)
    {
        // Copies the clipped part of each source row, whose full width sets the stride.
        const std::size_t start = (static_cast<std::size_t>(row) * _width + x0) * 3;
        out._rgb.insert(out._rgb.end(), _rgb.begin() + static_cast<long>(start),
                        _rgb.begin() + static_cast<long>(start + out._width * 3));
    }
    return out;
}

double E2EImage::fractionNear(int r, int g, int b, int tolerance) const
{
    // An image that valid() rejects reports 0.
    if (!valid()) return 0.0;
    std::size_t count = 0;
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x)
            if (near(x, y, r, g, b, tolerance)) ++count;
    return static_cast<double>(count) / (static_cast<double>(_width) * _height);
}

// No valid() check is needed: an empty image runs no loop and gives 0.
int E2EImage::distinctColoursExcept(int r, int g, int b, int tolerance, int dropBits) const
{
    std::set<int> colours;
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x)
        {
            if (near(x, y, r, g, b, tolerance)) continue;
            const Pixel p = at(x, y);
            // dropBits removes each channel's low bits before packing them as 0xRRGGBB. With
            // dropBits 4, colours within one band of 16 levels count once.
            colours.insert(((p.r >> dropBits) << 16) | ((p.g >> dropBits) << 8) | (p.b >> dropBits));
        }
    return static_cast<int>(colours.size());
}

double E2EImage::fractionDifferent(const E2EImage& other, int threshold) const
{
    // An invalid image, or one of another size, counts as wholly different: 1.0.
    if (!valid() || other._width != _width || other._height != _height) return 1.0;
    std::size_t count = 0;
    // A pixel differs when any single channel differs by more than threshold.
    for (std::size_t i = 0; i < _rgb.size(); i += 3)
        if (std::abs(_rgb[i] - other._rgb[i]) > threshold || std::abs(_rgb[i + 1] - other._rgb[i + 1]) > threshold ||
            std::abs(_rgb[i + 2] - other._rgb[i + 2]) > threshold)
            ++count;
    return static_cast<double>(count) / (static_cast<double>(_width) * _height);
}

double E2EImage::fraction(const std::function<bool(const Pixel&)>& test) const
{
    if (!valid()) return 0.0;
    std::size_t count = 0;
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x)
            if (test(at(x, y))) ++count;
    return static_cast<double>(count) / (static_cast<double>(_width) * _height);
}

bool E2EImage::save(const std::string& path) const
{
    std::ofstream out(path.c_str(), std::ios::out | std::ios::binary | std::ios::trunc);
    out << "P6\n" << _width << " " << _height << "\n255\n";
    out.write(reinterpret_cast<const char*>(_rgb.data()), static_cast<std::streamsize>(_rgb.size()));
    return static_cast<bool>(out);
}
