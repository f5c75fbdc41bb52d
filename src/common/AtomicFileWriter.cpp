#include "common/AtomicFileWriter.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

const char* const kMarker = ".saving-";
const std::string::size_type kUniqueLength = 6; // the XXXXXX that mkostemps replaces
// More than any writer's buffer holds: a device that takes less is, for this save, full.
const std::size_t kProbeBytes = 64 * 1024;

/** True for NAME when it is PREFIX, six letters or digits and SUFFIX: a name mkostemps gave. */
bool isTemporaryName(const std::string& name, const std::string& prefix, const std::string& suffix)
{
    if (name.size() != prefix.size() + kUniqueLength + suffix.size()) return false;
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    if (name.compare(prefix.size() + kUniqueLength, suffix.size(), suffix) != 0) return false;
    for (std::string::size_type i = prefix.size(); i < prefix.size() + kUniqueLength; ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}
}

AtomicFileWriter::AtomicFileWriter(const std::string& target) : _target(target) {}

AtomicFileWriter::~AtomicFileWriter()
{
    if (_stream.is_open()) _stream.close();
    if (!_committed && !_temporary.empty()) ::unlink(_temporary.c_str());
    if (_lock >= 0) ::close(_lock);
}

void AtomicFileWriter::removeAbandonedTemporaries(const std::string& folder, const std::string& prefix,
                                                  const std::string& suffix) const
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir))
    {
        const std::string name = entry->d_name;
        if (!isTemporaryName(name, prefix, suffix)) continue;
        const std::string path = folder + name;
        // Only a regular file that no living save holds locked: a save that is still writing
        // (another window, another instance of the program) keeps its lock until it is done.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened;
        struct stat named;
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

bool AtomicFileWriter::create()
{
    const std::string::size_type slash = _target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : _target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? _target : _target.substr(slash + 1);
    const std::string::size_type dot = name.rfind('.');
    const std::string suffix = dot == std::string::npos ? std::string() : name.substr(dot);

    const std::string prefix = "." + name + kMarker;
    removeAbandonedTemporaries(folder, prefix, suffix);

    std::string pattern = folder + prefix + std::string(kUniqueLength, 'X') + suffix;
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkostemps(buffer.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0)
    {
        _error = errno;
        return false;
    }
    // The lock lives as long as this writer (its descriptor is kept) and ends with the process,
    // however it ends.
    ::flock(fd, LOCK_EX | LOCK_NB);

    // mkostemps makes the file private; give it the mode a newly created file would get,
    // or the mode of the file it replaces.
    struct stat existing;
    mode_t mode;
    if (::stat(_target.c_str(), &existing) == 0)
        mode = existing.st_mode & 07777;
    else
    {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    if (_lock >= 0) ::close(_lock);
    _lock = fd;
    _temporary = buffer.data();
    return true;
}

std::ofstream& AtomicFileWriter::stream()
{
    if (!_stream.is_open() && !_temporary.empty())
    {
        errno = 0;
        _stream.open(_temporary.c_str(), std::ios::out | std::ios::binary | std::ios::trunc);
        if (!_stream.is_open()) _error = errno != 0 ? errno : EIO;
    }
    return _stream;
}

bool AtomicFileWriter::commit()
{
    if (_temporary.empty()) return false;
    if (_stream.is_open())
    {
        _stream.flush();
        const bool good = _stream.good();
        _stream.close();
        if (!good || _stream.fail()) return false;
    }
    else
    {
        // A writer that opened the file by name closed it unchecked (the library's plug-ins do):
        // on a full device its last buffer is lost while it reports success. A device that takes
        // a block more after the content lost nothing of it.
        _error = probeTemporary();
        if (_error != 0) return false;
    }
    // Make the content durable before it takes the target's name.
    const int fd = ::open(_temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        _error = errno;
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    if (!synced) _error = errno;
    ::close(fd);
    if (!synced) return false;
    if (std::rename(_temporary.c_str(), _target.c_str()) != 0)
    {
        _error = errno;
        return false;
    }
    _committed = true;
    return true;
}

int AtomicFileWriter::probeTemporary() const
{
    if (_temporary.empty()) return 0;
    const int fd = ::open(_temporary.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
    {
        // A writer that removed what it failed to write tells nothing of the folder.
        const int error = errno;
        return error == ENOENT && folderExists() ? 0 : error;
    }
    struct stat content;
    int error = ::fstat(fd, &content) == 0 ? 0 : errno;
    if (error == 0)
    {
        const std::vector<char> block(kProbeBytes, '\0');
        const ssize_t written = ::pwrite(fd, block.data(), block.size(), content.st_size);
        if (written < 0)
            error = errno;
        else if (static_cast<std::size_t>(written) < block.size())
            error = ENOSPC;
        // The content stays as the writer left it.
        if (::ftruncate(fd, content.st_size) != 0 && error == 0) error = errno;
    }
    ::close(fd);
    return error;
}

bool AtomicFileWriter::folderExists() const
{
    const std::string::size_type slash = _target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : _target.substr(0, slash + 1);
    struct stat info;
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string AtomicFileWriter::failureReason(const std::string& otherwise)
{
    // A stream or a plug-in that failed half-way says no more than that it failed; the file
    // system says why when it is asked for more of the same.
    if (_error == 0 && !_committed) _error = probeTemporary();
    return _error != 0 ? describeError(_error) : otherwise;
}

std::string AtomicFileWriter::describeError(int error)
{
    switch (error)
    {
    case ENOSPC: return "no space left on the device";
    case EDQUOT: return "the disk quota is used up";
    case EACCES:
    case EPERM: return "permission denied";
    case ENOENT:
    case ENOTDIR: return "the folder does not exist";
    case EROFS: return "read-only file system";
    case EISDIR: return "a folder has that name";
    case ENAMETOOLONG: return "the name is too long";
    case EFBIG: return "the file is too large for the file system";
    default: break;
    }
    std::string words = std::strerror(error);
    if (!words.empty()) words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
    return words;
}
