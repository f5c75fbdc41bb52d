#pragma once
#include <cstdint>
#include <string>

/** A named colour that groups resources; its name is its identity. A value record held inside
    every resource and in the bar's category list, never a node of a scene. */
class erCategory
{
public:
    erCategory() = default;
    erCategory(const std::string& categoryName, std::uint8_t r, std::uint8_t g, std::uint8_t b)
        : name(categoryName), red(r), green(g), blue(b)
    {
    }

    bool operator==(const erCategory& other) const
    {
        return name == other.name && red == other.red && green == other.green && blue == other.blue;
    }
    bool operator!=(const erCategory& other) const { return !(*this == other); }

    std::string name = "Default Category";
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};
