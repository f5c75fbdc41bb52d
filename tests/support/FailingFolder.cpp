/*
 * Builds a folder where saving fails in one chosen way, under a fresh temporary parent. A missing
 * folder is never created, and a regular file takes the folder's place for the not-a-folder case.
 * A denied folder is made read-only by mode, while full and read-only ones are a 256 KiB tmpfs
 * mounted on the folder. Any previous file is written while the folder is still writable, and the
 * destructor later undoes the mount and the mode.
 */
#include "support/FailingFolder.h"

#include "support/TestPaths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace support
{
namespace
{
const char* const kFiller = "filler";
// Room for a previous file and little else.
const char* const kMountOptions = "size=256k,mode=0755";

void writeText(const std::string& path, const std::string& text) { std::ofstream(path.c_str()) << text; }

/** Fills the file system of `folder` up to its last byte. */
void fill(const std::string& folder)
{
    // The filler file writes 64 KiB blocks until a write fails, then halves the block: 64 KiB, 32
    // KiB and so on down to 1 byte, and after a failed 1-byte write the size is 0 and the loop
    // ends.
    const int fd = ::open((folder + "/" + kFiller).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::vector<char> block(64 * 1024, 'f');
    for (std::size_t size = block.size(); size > 0;)
        if (::write(fd, block.data(), size) < 0) size /= 2;
    ::close(fd);
}
} // namespace

std::vector<FailingFolder::Kind> FailingFolder::allKinds() { return {MISSING, NOT_A_FOLDER, DENIED, READ_ONLY, FULL}; }

const char* FailingFolder::kindName(Kind kind)
{
    switch (kind)
    {
    case MISSING: return "missing folder";
    case NOT_A_FOLDER: return "a file in place of the folder";
    case DENIED: return "folder without write permission";
    case READ_ONLY: return "read-only file system";
    case FULL: return "full file system";
    }
    // Reached only for a value outside the enumeration.
    return "";
}

const char* FailingFolder::reason() const
{
    switch (_kind)
    {
    case MISSING:
    case NOT_A_FOLDER: return "the folder does not exist";
    case DENIED: return "permission denied";
    case READ_ONLY: return "read-only file system";
    case FULL: return "no space left on the device";
    }
    return "";
}

FailingFolder::FailingFolder(Kind kind, const std::string& tag, const std::string& previous)
    : _kind(kind), _parent(testpaths::makeTempDir(tag)), _folder(_parent + "/folder")
{
    switch (kind)
    {
    case MISSING: return;
    case NOT_A_FOLDER: writeText(_folder, "a file"); return;
    case DENIED:
        // Root ignores permission bits, so the denied case cannot be built for it.
        if (::geteuid() == 0)
        {
            _unavailable = "permissions do not stop root";
            return;
        }
        ::mkdir(_folder.c_str(), 0755);
        // The previous file is written before chmod, because afterwards writing into the folder
        // fails.
        if (!previous.empty()) writeText(path(previous), previousContent());
        ::chmod(_folder.c_str(), 0555);
        return;
    case READ_ONLY:
    case FULL: break;
    }
    ::mkdir(_folder.c_str(), 0755);
    // Mounting needs root; when it fails, the folder stays an ordinary writable folder and
    // unavailable() gives the reason.
    if (::mount("tmpfs", _folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, kMountOptions) != 0)
    {
        _unavailable =
            std::string("a small file system cannot be mounted here (") + std::strerror(errno) + "; it needs root)";
        return;
    }
    _mounted = true;
    if (!previous.empty()) writeText(path(previous), previousContent());
    if (kind == FULL)
        fill(_folder);
    else if (::mount("tmpfs", _folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, kMountOptions) !=
             0)
        _unavailable = std::string("the small file system cannot be made read-only (") + std::strerror(errno) + ")";
}

FailingFolder::~FailingFolder()
{
    // A lazy detach unmounts even when something still holds the file system open.
    if (_mounted) ::umount2(_folder.c_str(), MNT_DETACH);
    // Write permission comes back so that the parent folder can be deleted afterwards.
    if (_kind == DENIED) ::chmod(_folder.c_str(), 0755);
}

std::vector<std::string> FailingFolder::entries() const
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(_folder.c_str());
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    ::closedir(dir);
    // Sorted because readdir returns names in no set order.
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace support
