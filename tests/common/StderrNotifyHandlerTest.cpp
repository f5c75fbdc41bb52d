/*
 * Tests StderrNotifyHandler, which writes notify messages to a stream and folds repeats. A message
 * repeated straight after itself becomes "(repeated N times)". A group of recent messages coming
 * round again is counted per message, and a count for a message further up is named by its first
 * line, trimmed and shortened. Each case feeds messages to a handler that writes into an in-memory
 * stream. The output is compared only after the handler is destroyed, because a pending count is
 * written at flush or destruction.
 */
#include "common/StderrNotifyHandler.h"

#include <gtest/gtest.h>
#include <osg/Notify>
#include <osg/ref_ptr>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
/** Stands for a call of flush() in a sequence of messages. */
const char* const FLUSH = "<flush>";

/** What the handler writes for the messages, up to and including its destruction. */
std::string written(const std::vector<std::string>& messages)
{
    // open_memstream grows buffer as text is written; buffer and size are read only after the
    // stream is closed.
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    if (!out) return "<no stream>";
    {
        osg::ref_ptr<StderrNotifyHandler> handler = new StderrNotifyHandler(out);
        for (const std::string& message : messages)
        {
            if (message == FLUSH)
                handler->flush();
            else
                handler->notify(osg::WARN, message.c_str());
        }
    }
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

struct Case
{
    const char* what;
    std::vector<std::string> messages;
    std::string expected;
};

TEST(StderrNotifyHandlerTest, RepeatedMessagesAreWrittenOnceWithTheirCount)
{
    const std::string longLine(100, 'x');
    // For example, with "A B A B A B C", B's run is counted right after B as "(repeated 3 times)".
    // A's count follows, named "(repeated 3 times: A)", and then C is written.
    const std::vector<Case> cases = {
        {"a single message", {"A\n"}, "A\n"},
        {"empty messages are no messages", {"", "A\n", ""}, "A\n"},
        {"back to back, then another", {"A\n", "A\n", "A\n", "B\n"}, "A\n(repeated 3 times)\nB\n"},
        {"back to back until the end", {"A\n", "A\n"}, "A\n(repeated 2 times)\n"},
        {"a flush ends the run", {"A\n", "A\n", FLUSH, "A\n", "B\n"}, "A\n(repeated 2 times)\nA\nB\n"},
        {"two messages every frame",
         {"A\n", "B\n", "A\n", "B\n", "A\n", "B\n", "C\n"},
         "A\nB\n(repeated 3 times)\n(repeated 3 times: A)\nC\n"},
        {"a line that changes every frame is written each time",
         {"N\n", "M1\n", "N\n", "M1\n", "N\n", "M2\n", "N\n", "M2\n"},
         "N\nM1\n(repeated 2 times)\n(repeated 3 times: N)\nM2\nN\n(repeated 2 times: M2)\n"},
        {"the count of the line right above comes first",
         {"A\n", "B\n", "B\n", "A\n", "C\n"},
         "A\nB\n(repeated 2 times)\n(repeated 2 times: A)\nC\n"},
        {"a folded message comes again after its count", {"A\n", "A\n", "B\n", "A\n"}, "A\n(repeated 2 times)\nB\nA\n"},
        {"within the remembered messages",
         {"m0\n", "m1\n", "m2\n", "m3\n", "m4\n", "m5\n", "m6\n", "m7\n", "m0\n"},
         "m0\nm1\nm2\nm3\nm4\nm5\nm6\nm7\n(repeated 2 times: m0)\n"},
        {"past the remembered messages",
         {"m0\n", "m1\n", "m2\n", "m3\n", "m4\n", "m5\n", "m6\n", "m7\n", "m8\n", "m0\n"},
         "m0\nm1\nm2\nm3\nm4\nm5\nm6\nm7\nm8\nm0\n"},
        {"a message without its line end", {"abc", "abc", "d\n"}, "abc\n(repeated 2 times)\nd\n"},
        {"named by its first line",
         {"    matrix={\n 1 0\n}\n", "B\n", "    matrix={\n 1 0\n}\n", "C\n"},
         "    matrix={\n 1 0\n}\nB\n(repeated 2 times: matrix={)\nC\n"},
        {"a long first line is shortened",
         {longLine + "\n", "B\n", longLine + "\n", "C\n"},
         longLine + "\nB\n(repeated 2 times: " + std::string(72, 'x') + "...)\nC\n"},
    };
    // The case's description is streamed on failure to show which case broke.
    for (const Case& c : cases) EXPECT_EQ(written(c.messages), c.expected) << c.what;
}

// The library's notify stream hands over one message per line end, so a warning written in a loop
// reaches the handler as the same text each time.
TEST(StderrNotifyHandlerTest, FoldsWhatTheLibraryWrites)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    ASSERT_NE(out, nullptr);
    // The previous handler is restored inside the scope, so later notify calls do not reach the
    // handler or its closed stream.
    osg::ref_ptr<osg::NotifyHandler> previous = osg::getNotifyHandler();
    {
        osg::ref_ptr<StderrNotifyHandler> handler = new StderrNotifyHandler(out);
        osg::setNotifyHandler(handler.get());
        // Each std::endl hands over one message, so every pass delivers the same two lines, one
        // after the other.
        for (int i = 0; i < 1000; ++i)
        {
            OSG_WARN << "CullVisitor::apply(Geode&) detected NaN," << std::endl
                     << "    depth=nan, center=(nan nan nan)," << std::endl;
        }
        OSG_WARN << "done" << std::endl;
        osg::setNotifyHandler(previous.get());
    }
    std::fclose(out);
    const std::string text(buffer, size);
    std::free(buffer);
    // The second line's count is written first, since it is the line right above; the first line's
    // count is then named by its text.
    EXPECT_EQ(text, "CullVisitor::apply(Geode&) detected NaN,\n    depth=nan, center=(nan nan nan),\n"
                    "(repeated 1000 times)\n(repeated 1000 times: CullVisitor::apply(Geode&) detected NaN,)\n"
                    "done\n");
}
}
