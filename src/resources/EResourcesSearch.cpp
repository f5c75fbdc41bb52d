/*
 * Scores resources against a search text by counting, for each query word, the resource words that
 * contain it, and ranks the resources that match. Texts are split by splitWords and lowered for
 * ASCII only. score sums the counts over the name, the description and, except for notes, the
 * path. rank keeps the indices that score above zero and sorts them stably by score.
 */
#include "resources/EResourcesSearch.h"

#include "overlays/TextWrapping.h"

#include <algorithm>

namespace eresourcessearch
{
namespace
{
// Only A to Z change; the bytes of UTF-8 sequences pass through untouched, so accented capitals
// keep their case.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::vector<std::string> loweredWords(const std::string& text)
{
    std::vector<std::string> words;
    splitWords(text, words);
    for (std::string& word : words) word = lowered(word);
    return words;
}

// Both lists are already lowered, and the size test skips words too short to hold the query. Query
// {"ab"} against {"abc", "cab", "a"} gives 2.
int countLowered(const std::vector<std::string>& resourceWords, const std::vector<std::string>& queryWords)
{
    int count = 0;
    for (const std::string& query : queryWords)
        for (const std::string& word : resourceWords)
            if (word.size() >= query.size() && word.find(query) != std::string::npos) ++count;
    return count;
}
} // namespace

std::string lowered(const std::string& text)
{
    std::string out = text;
    for (char& c : out) c = lowerAscii(c);
    return out;
}

// Returns early when the needle is longer. Otherwise both are lowered, so "Map" is found in
// "roadmap".
bool containsIgnoreCase(const std::string& needle, const std::string& haystack)
{
    if (haystack.size() < needle.size()) return false;
    return lowered(haystack).find(lowered(needle)) != std::string::npos;
}

// Lowers both words again for every pair, unlike countLowered, which expects lowered input.
int countMatches(const std::vector<std::string>& resourceWords, const std::vector<std::string>& queryWords)
{
    int count = 0;
    for (const std::string& query : queryWords)
        for (const std::string& word : resourceWords)
            if (containsIgnoreCase(query, word)) ++count;
    return count;
}

int score(const EResourcesNode& resource, const std::vector<std::string>& loweredQuery)
{
    // Each field adds its own count: query "map" against the name "Map of maps" gives 2, and a
    // description "map" adds 1, for 3.
    int total = countLowered(loweredWords(resource.getResourceName()), loweredQuery);
    total += countLowered(loweredWords(resource.getResourceDiscription()), loweredQuery);
    // A note's path is no place the user sees: it is not searched.
    if (resource.getErType() != EResourcesNode::KIND_NOTE)
        total += countLowered(loweredWords(resource.getResourcePath()), loweredQuery);
    return total;
}

std::vector<std::size_t> rank(const EResourcesList& master, const std::string& text)
{
    std::vector<std::size_t> order;
    // Checked before splitting, so an empty search lists nothing.
    if (text.empty()) return order;
    const std::vector<std::string> query = loweredWords(text);
    std::vector<int> scores(master.resources.size(), 0);
    for (std::size_t i = 0; i < master.resources.size(); ++i)
    {
        scores[i] = score(*master.resources[i], query);
        // Indices with a zero score are dropped here; scores keeps every index so that the
        // comparator can look each one up by master index.
        if (scores[i] > 0) order.push_back(i);
    }
    // Stable: equal scores stay in master order, as taking the first best one again and again would.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return scores[a] > scores[b]; });
    return order;
}
} // namespace eresourcessearch
