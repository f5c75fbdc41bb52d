#pragma once
#include "resources/EResourcesList.h"

#include <osg/ref_ptr>

#include <string>
#include <vector>

/** The resources grouped by the first character of their name, a to z taken as capitals. ASCII
    keys sort as signed bytes; a key that is a whole non-ASCII character sorts before them by code
    point, as its signed lead byte would. */
class EResourcesTitleList
{
public:
    virtual ~EResourcesTitleList() = default;

    void build(const EResourcesList* source);
    /** The key of a name: its first character (whole, UTF-8), a to z upper-cased; "" for "". */
    static std::string groupKey(const std::string& name);
    /** Whether key a sorts before key b. */
    static bool keyLess(const std::string& a, const std::string& b);
    int indexOf(const std::string& name) const;
    /** The first index whose key is not below the name's key; -1 when every key is below. */
    int insertPosition(const std::string& name) const;
    bool isGroup(int group) const { return group >= 0 && static_cast<std::size_t>(group) < letters.size(); }

    bool expanded = false;
    std::vector<std::string> letters;
    std::vector<osg::ref_ptr<PRLabel>> buttons;
    std::vector<osg::ref_ptr<EResourcesList>> lists;
    int selectedGroup = -1;
    int hoveredGroup = -1;
};
