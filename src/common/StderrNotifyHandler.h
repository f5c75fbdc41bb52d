#pragma once
#include <osg/Notify>

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

/** Writes every notification of the scene-graph library and of the program to standard error,
    so that standard output carries only the usage text and command-line errors.

    A message that repeats is written once: a warning the cull traversal gives for every drawable
    of every frame would otherwise bury everything else. Repeats are recognised among the last few
    different messages, so a frame that warns about several things in turn is folded as well. When
    a message comes that is not among them, or at flush() or destruction, each folded message is
    followed by "(repeated N times)", N counting every time it came, the written one included; the
    count of the line right above comes first, the others name their message by its first line. */
class StderrNotifyHandler : public osg::NotifyHandler
{
public:
    explicit StderrNotifyHandler(std::FILE* out = stderr);
    ~StderrNotifyHandler() override;

    void notify(osg::NotifySeverity severity, const char* message) override;

    /** Writes the counts of the messages folded so far. */
    void flush();

    /** How many different messages are remembered for recognising repeats. */
    static const std::size_t RECENT_MESSAGES = 8;

private:
    struct Recent
    {
        std::string text;
        unsigned long long repeats = 0; ///< times it came since it was written, not counting that one
        std::uint64_t lastSeen = 0;
    };

    void writeCounts();
    void writeCount(const Recent& recent, bool named);
    void write(const std::string& text);

    std::FILE* _out;
    std::mutex _mutex;
    std::vector<Recent> _recent;
    std::uint64_t _clock = 0;
    /** Index in _recent of the message written last, while nothing has been written after it. */
    std::size_t _justWritten = static_cast<std::size_t>(-1);
    bool _atLineStart = true;
};
