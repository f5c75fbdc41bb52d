#pragma once
// An opener that starts nothing: it records what would have started and the messages it showed.
#include "resources/ResourceOpener.h"

#include <map>
#include <string>
#include <vector>

class RecordingResourceOpener : public ResourceOpener
{
public:
    struct Launch
    {
        std::string target;
        bool isLink;
    };
    std::vector<Launch> launches;
    std::vector<std::string> messages;
    /** The MIME types the desktop knows, by extension. */
    std::map<std::string, std::string> mimeTypes = {{"pdf", "application/pdf"},
                                                    {"txt", "text/plain"},
                                                    {"desktop", "application/x-desktop"},
                                                    {"sh", "application/x-shellscript"},
                                                    {"jar", "application/x-java-archive"}};

protected:
    void launch(const std::string& target, bool isLink) override { launches.push_back({target, isLink}); }
    std::string mimeTypeOf(const std::string& extension) override
    {
        auto found = mimeTypes.find(extension);
        return found == mimeTypes.end() ? std::string() : found->second;
    }
    void message(const std::string& text) override { messages.push_back(text); }
};
