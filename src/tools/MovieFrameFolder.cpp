/*
 * Manages the ".TEMP" frame folder with POSIX calls. prepare makes the folder, or clears a
 * previous run's frames from it, before a recording. removeFrames deletes a finished recording's
 * numbered frames and then tries to remove the folder. Only names that isFrameName accepts, and
 * only regular files, are deleted.
 */
#include "tools/MovieFrameFolder.h"

#include "tools/MovieRecording.h"

#include <cctype>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

bool MovieFrameFolder::isFrameName(const std::string& name)
{
    // "FRAME_12.jpg" passes; "FRAME_.jpg" (no digits), "FRAME_1a.jpg" and "frame_1.jpg" do not.
    static const std::string prefix = "FRAME_", suffix = ".jpg";
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < name.size() - suffix.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

bool MovieFrameFolder::prepare()
{
    const char* folder = MovieRecording::kFrameFolder;
    struct stat info;
    // lstat does not follow a link that carries the folder's name; a folder that has just been
    // made needs no clearing.
    if (::lstat(folder, &info) != 0) return ::mkdir(folder, 0777) == 0;
    if (!S_ISDIR(info.st_mode)) return false;
    DIR* directory = ::opendir(folder);
    // A folder that cannot be listed still counts as ready.
    if (!directory) return true;
    // Names are collected first and deleted only after closedir, so the folder is not changed
    // while readdir walks it.
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(directory))
        if (isFrameName(entry->d_name)) stale.push_back(entry->d_name);
    ::closedir(directory);
    for (const std::string& name : stale)
    {
        const std::string path = std::string(folder) + "/" + name;
        // A folder or link that happens to carry a frame's name is not ours.
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
    }
    return true;
}

void MovieFrameFolder::removeFrames(int count)
{
    // Unlink failures, such as frames that were never written, are ignored.
    for (int i = 0; i < count; ++i) ::unlink(MovieRecording::framePath(i).c_str());
    // Fails, and leaves the folder, while anything else is in it.
    ::rmdir(MovieRecording::kFrameFolder);
}
