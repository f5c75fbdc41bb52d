/*
 * Folds repeated notifications so that each distinct text is written once. notify, under the
 * mutex, compares each message with a short list of recently written distinct messages; a match
 * only raises its repeat count and stamps it with the logical clock. A message not in the list
 * first makes writeCounts emit and drop every pending count, then evicts the least recently seen
 * entry if the list is full, then writes the new text. _justWritten and _atLineStart let a count
 * attach to the line it belongs to and start on a fresh line.
 */
#include "common/StderrNotifyHandler.h"

#include <algorithm>
#include <cstring>

namespace
{
const std::size_t NOWHERE = static_cast<std::size_t>(-1);

/** The first line of a message, trimmed and shortened, to say which message a count belongs to. */
std::string nameOf(const std::string& text)
{
    // Lines longer than 72 bytes are cut to their first 72 bytes plus "...".
    const std::size_t maximum = 72;
    std::size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return "an empty line";
    std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r')) --end;
    if (end - begin <= maximum) return text.substr(begin, end - begin);
    return text.substr(begin, maximum) + "...";
}
}

StderrNotifyHandler::StderrNotifyHandler(std::FILE* out) : _out(out) { _recent.reserve(RECENT_MESSAGES); }

StderrNotifyHandler::~StderrNotifyHandler() { flush(); }

void StderrNotifyHandler::notify(osg::NotifySeverity, const char* message)
{
    if (!message || !*message) return;
    const std::size_t length = std::strlen(message);
    std::lock_guard<std::mutex> lock(_mutex);
    // _clock is a counter of calls, not time; lastSeen stamps from it decide which entry is
    // evicted.
    ++_clock;
    for (Recent& recent : _recent)
    {
        if (recent.text.size() == length && std::memcmp(recent.text.data(), message, length) == 0)
        {
            ++recent.repeats;
            recent.lastSeen = _clock;
            return;
        }
    }

    // Counts go out before the new text, so each count follows the run it closes: A, A, A, B
    // writes A, then "(repeated 3 times)", then B.
    writeCounts();
    // After writeCounts every remaining entry has zero repeats, so evicting one here never loses a
    // count.
    if (_recent.size() >= RECENT_MESSAGES)
    {
        auto oldest = std::min_element(_recent.begin(), _recent.end(),
                                       [](const Recent& a, const Recent& b) { return a.lastSeen < b.lastSeen; });
        _recent.erase(oldest);
    }
    Recent fresh;
    fresh.text.assign(message, length);
    fresh.lastSeen = _clock;
    _recent.push_back(std::move(fresh));
    write(_recent.back().text);
    // Set after write, because write resets it to NOWHERE.
    _justWritten = _recent.size() - 1;
}

void StderrNotifyHandler::flush()
{
    std::lock_guard<std::mutex> lock(_mutex);
    writeCounts();
    std::fflush(_out);
}

void StderrNotifyHandler::writeCounts()
{
    // The count of the line right above goes first and needs no name.
    const std::size_t above = _justWritten;
    // Only the message written last, with nothing after it, may give an unnamed count; every other
    // count carries its message's first line.
    if (above != NOWHERE && _recent[above].repeats > 0) writeCount(_recent[above], false);
    for (std::size_t i = 0; i < _recent.size(); ++i)
        if (i != above && _recent[i].repeats > 0) writeCount(_recent[i], true);
    // A counted message is forgotten: when it comes again it starts a run of its own and is written.
    _recent.erase(std::remove_if(_recent.begin(), _recent.end(), [](const Recent& r) { return r.repeats > 0; }),
                  _recent.end());
}

void StderrNotifyHandler::writeCount(const Recent& recent, bool named)
{
    // A message without a trailing newline leaves output mid-line, so the count then opens a line
    // of its own.
    std::string line = _atLineStart ? "(repeated " : "\n(repeated ";
    line += std::to_string(recent.repeats + 1) + " times";
    if (named) line += ": " + nameOf(recent.text);
    line += ")\n";
    write(line);
}

void StderrNotifyHandler::write(const std::string& text)
{
    std::fputs(text.c_str(), _out);
    _atLineStart = !text.empty() && text.back() == '\n';
    _justWritten = NOWHERE;
}
