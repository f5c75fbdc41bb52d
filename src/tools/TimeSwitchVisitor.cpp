#include "tools/TimeSwitchVisitor.h"

#include <climits>

namespace
{
bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The integer at the start of [first, last): leading white space skipped, an optional sign, the
// digits that follow. The C library's conversions are undefined or clamp to long on overflow;
// a year written with too many digits saturates here instead.
int leadingInteger(const std::string& text, std::size_t first, std::size_t last)
{
    while (first < last && isWhiteSpace(text[first])) ++first;
    bool negative = false;
    if (first < last && (text[first] == '+' || text[first] == '-'))
    {
        negative = text[first] == '-';
        ++first;
    }
    long long value = 0;
    for (; first < last && text[first] >= '0' && text[first] <= '9'; ++first)
    {
        value = value * 10 + (text[first] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// The position of the last character before `before` that is (`blank`) or is not a space;
// npos when there is none.
std::size_t lastBefore(const std::string& text, std::size_t before, bool blank)
{
    while (before > 0)
    {
        --before;
        if ((text[before] == ' ') == blank) return before;
    }
    return std::string::npos;
}
}

TimeSwitchVisitor::TimeSwitchVisitor(std::vector<TimeSwitchRecord>* r)
    : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN), records(r)
{
}

bool TimeSwitchVisitor::parseTimeRange(const std::string& name, int& begin, int& end)
{
    const std::size_t e1 = lastBefore(name, name.size(), false);
    if (e1 == std::string::npos) return false;
    const std::size_t b1 = lastBefore(name, e1, true);
    if (b1 == std::string::npos) return false;
    const std::size_t e2 = lastBefore(name, b1, false);
    if (e2 == std::string::npos) return false;
    const std::size_t b2 = lastBefore(name, e2, true);
    if (b2 == std::string::npos) return false;
    end = leadingInteger(name, b1 + 1, e1 + 1);
    begin = leadingInteger(name, b2 + 1, e2 + 1);
    return true;
}

void TimeSwitchVisitor::apply(osg::Group& group)
{
    // Geodes are groups of drawables in this library version, but leaves of the scene: a geode
    // is never a tagged group.
    if (group.asGeode()) return;
    const std::string& name = group.getName();
    if (name.compare(0, 2, "T:") != 0)
    {
        traverse(group);
        return;
    }
    TimeSwitchRecord record;
    if (!parseTimeRange(name, record.begin, record.end)) return;
    record.group = &group;
    records->push_back(record);
}
