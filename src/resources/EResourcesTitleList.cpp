#include "resources/EResourcesTitleList.h"

#include "resources/EResourcesViews.h"

using eresourcesviews::buildGroups;
using eresourcesviews::makeButton;

std::string EResourcesTitleList::groupKey(const std::string& name)
{
    if (name.empty()) return std::string();
    const unsigned char lead = static_cast<unsigned char>(name[0]);
    if (lead < 0x80)
    {
        const char c = lead >= 'a' && lead <= 'z' ? static_cast<char>(lead - 32) : static_cast<char>(lead);
        return std::string(1, c);
    }
    // A whole character: the lead byte and the continuation bytes after it.
    std::size_t end = 1;
    while (end < name.size() && end < 4 && (static_cast<unsigned char>(name[end]) & 0xC0u) == 0x80u) ++end;
    return name.substr(0, end);
}

bool EResourcesTitleList::keyLess(const std::string& a, const std::string& b)
{
    // As signed bytes: every key with a lead byte of 128 and above sorts before the ASCII keys,
    // and among themselves by their bytes, which for UTF-8 is code point order.
    const bool aHigh = !a.empty() && static_cast<unsigned char>(a[0]) >= 0x80;
    const bool bHigh = !b.empty() && static_cast<unsigned char>(b[0]) >= 0x80;
    if (aHigh != bHigh) return aHigh;
    return a < b;
}

int EResourcesTitleList::indexOf(const std::string& name) const
{
    const std::string key = groupKey(name);
    for (std::size_t i = 0; i < letters.size(); ++i)
        if (letters[i] == key) return static_cast<int>(i);
    return -1;
}

int EResourcesTitleList::insertPosition(const std::string& name) const
{
    const std::string key = groupKey(name);
    for (std::size_t i = 0; i < letters.size(); ++i)
        if (!keyLess(letters[i], key)) return static_cast<int>(i);
    return -1;
}

void EResourcesTitleList::build(const EResourcesList* source)
{
    letters.clear();
    buttons.clear();
    // The letters stay in order: a new one goes before the first that is not below it.
    buildGroups(
        source, lists, [this](const EResourcesNode& resource) { return indexOf(resource.getResourceName()); },
        [this](const EResourcesNode& resource) {
            const std::string& name = resource.getResourceName();
            const int at = insertPosition(name);
            const std::size_t place = at < 0 ? letters.size() : static_cast<std::size_t>(at);
            letters.insert(letters.begin() + place, groupKey(name));
            buttons.insert(buttons.begin() + place, makeButton(groupKey(name)));
            return place;
        });
}
