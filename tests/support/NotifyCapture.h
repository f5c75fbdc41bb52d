/*
 * Collects the library's notifications for tests. NotifyCapture stores every message it is given,
 * together with its severity. ScopedNotifyCapture installs one as the global handler at a chosen
 * level, then restores the previous handler and level when it is destroyed. Severities compare as
 * numbers, with lower meaning more severe, so a `maxSeverity` argument selects that level and
 * everything more urgent.
 */
#pragma once
#include <osg/Notify>

#include <string>
#include <utility>
#include <vector>

namespace support
{
/** Collects the library's notifications at and above a level while it lives. */
class NotifyCapture : public osg::NotifyHandler
{
public:
    void notify(osg::NotifySeverity severity, const char* message) override
    {
        messages.emplace_back(severity, message);
    }
    bool contains(osg::NotifySeverity maxSeverity, const std::string& text) const
    {
        // A substring match, so a fragment such as a file name is enough to find a message.
        for (const auto& m : messages)
            if (m.first <= maxSeverity && m.second.find(text) != std::string::npos) return true;
        return false;
    }
    /** The messages at and above the level, one after another. */
    std::string text(osg::NotifySeverity maxSeverity) const
    {
        std::string all;
        for (const auto& m : messages)
            if (m.first <= maxSeverity) all += m.second;
        return all;
    }
    std::vector<std::pair<osg::NotifySeverity, std::string>> messages;
};

class ScopedNotifyCapture
{
public:
    explicit ScopedNotifyCapture(osg::NotifySeverity level)
        : capture(new NotifyCapture), previousHandler(osg::getNotifyHandler()), previousLevel(osg::getNotifyLevel())
    {
        osg::setNotifyHandler(capture.get());
        osg::setNotifyLevel(level);
    }
    ~ScopedNotifyCapture()
    {
        osg::setNotifyLevel(previousLevel);
        // previousHandler is a ref_ptr, so the old handler stayed alive while it was replaced and
        // can be put back here.
        osg::setNotifyHandler(previousHandler.get());
    }
    osg::ref_ptr<NotifyCapture> capture;

private:
    osg::ref_ptr<osg::NotifyHandler> previousHandler;
    osg::NotifySeverity previousLevel;
};
} // namespace support
