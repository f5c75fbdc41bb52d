#include "common/AtomicFileWriter.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

AtomicFileWriter::AtomicFileWriter(const std::string& target) : _target(target) {}

AtomicFileWriter::~AtomicFileWriter()
{
    if (_stream.is_open()) _stream.close();
    if (!_committed && !_temporary.empty()) ::unlink(_temporary.c_str());
}

bool AtomicFileWriter::create()
{
    const std::string::size_type slash = _target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : _target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? _target : _target.substr(slash + 1);
    const std::string::size_type dot = name.rfind('.');
    const std::string suffix = dot == std::string::npos ? std::string() : name.substr(dot);

    std::string pattern = folder + "." + name + ".saving-XXXXXX" + suffix;
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkstemps(buffer.data(), static_cast<int>(suffix.size()));
    if (fd < 0) return false;

    // mkstemps makes the file private; give it the mode a newly created file would get,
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
    ::close(fd);
    _temporary = buffer.data();
    return true;
}

std::ofstream& AtomicFileWriter::stream()
{
    if (!_stream.is_open() && !_temporary.empty())
        _stream.open(_temporary.c_str(), std::ios::out | std::ios::binary | std::ios::trunc);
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
    // Make the content durable before it takes the target's name.
    const int fd = ::open(_temporary.c_str(), O_RDONLY);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced) return false;
    if (std::rename(_temporary.c_str(), _target.c_str()) != 0) return false;
    _committed = true;
    return true;
}
