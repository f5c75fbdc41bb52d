#pragma once
#include "resources/EResourcesList.h"

#include <cstddef>
#include <string>
#include <vector>

/** Finding resources by the words of their title, description and (files and links) path. */
namespace eresourcessearch
{
/** Whether `haystack` contains `needle`, ASCII letters compared without case (as the C library
    folds them under the C locale); every other byte compares exactly. An empty needle is
    contained in every haystack. */
bool containsIgnoreCase(const std::string& needle, const std::string& haystack);
/** The number of (query word, resource word) pairs in which the resource word contains the query
    word. */
int countMatches(const std::vector<std::string>& resourceWords, const std::vector<std::string>& queryWords);
/** ASCII letters lowered; other bytes kept. */
std::string lowered(const std::string& text);
/** The score of one resource for query words that are already lowered. */
int score(const EResourcesNode& resource, const std::vector<std::string>& loweredQuery);
/** The master indices that match `text`, best score first, equal scores in master order. An empty
    text matches nothing; a text that begins with a blank or a comma has an empty first word, which
    every resource word contains. */
std::vector<std::size_t> rank(const EResourcesList& master, const std::string& text);
} // namespace eresourcessearch
