#include "loading/MissingFiles.h"

#include <osg/Notify>

#include <mutex>
#include <set>

bool MissingFiles::report(const std::string& name)
{
    static std::mutex* mutex = new std::mutex;                       // kept to the end of the process
    static std::set<std::string>* named = new std::set<std::string>; // kept to the end of the process
    if (name.empty()) return false;
    {
        std::lock_guard<std::mutex> lock(*mutex);
        if (!named->insert(name).second) return false;
    }
    std::string shown(name);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    OSG_WARN << "Could not find the file \"" << shown << "\"" << std::endl;
    return true;
}
