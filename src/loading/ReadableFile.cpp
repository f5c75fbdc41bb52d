/*
 * Decides from a path's lower-case extension whether a file may be read as a model or an image,
 * then opens it only when it is a regular file, and reads it whole or in exact ranges. Script
 * extensions are refused before the policy's list of admitted extensions is consulted.
 * openRegular() is the one place files are opened. check() opens and closes at once just to learn
 * the size. readAll() reads the whole file through it under a byte limit. readAt() works on a
 * descriptor the caller already holds, such as one openRegular() returned.
 */
#include "loading/ReadableFile.h"

#include "common/FileNameHelpers.h"
#include "loading/PluginLibraryPolicy.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const std::set<std::string>& scriptExtensions()
{
    // Built once, on first use, as a function-local static, so a call from any other static
    // initializer still finds it filled.
    static const std::set<std::string> table = {"lua", "py", "python", "js", "javascript", "v8", "pyc", "sh", "script"};
    return table;
}
}

bool ReadableFile::isScriptExtension(const std::string& extension) { return scriptExtensions().count(extension) > 0; }

bool ReadableFile::admitsExtension(const std::string& extension, Kind kind)
{
    // Scripts are refused before the lookup, so a script extension stays refused even if a policy
    // list should name it.
    if (isScriptExtension(extension)) return false;
    // A texture may also be a model file's image (a ".rgb" beside a ".flt"), never the other way.
    const std::vector<std::string>& admitted =
        kind == IMAGE ? PluginLibraryPolicy::imageExtensions() : PluginLibraryPolicy::modelExtensions();
    // An exact, case-sensitive match: callers pass the extension lower case and without its dot,
    // as getLowerCaseExtension gives it.
    return std::find(admitted.begin(), admitted.end(), extension) != admitted.end();
}

int ReadableFile::openRegular(const std::string& path, unsigned long long& size, std::string& reason)
{
    // O_NONBLOCK lets the open of a FIFO without a writer return at once instead of waiting.
    // O_NOCTTY keeps a terminal device from becoming the controlling terminal. O_CLOEXEC keeps the
    // descriptor out of any program this process starts with exec.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
    {
        // A missing file gets its own sentence; any other failure carries the system's text for
        // errno.
        reason = errno == ENOENT ? "the file does not exist"
                                 : "the file cannot be opened (" + std::string(std::strerror(errno)) + ")";
        return -1;
    }
    struct stat st;
    // open() follows symbolic links, so fstat sees the target: a link to a regular file passes,
    // and a link to a folder is refused.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(fd);
        reason = S_ISDIR(st.st_mode) ? "it is a folder, not a file" : "it is not a regular file";
        return -1;
    }
    // Reads from here on may block like any file read; only the open must not wait for a writer.
    const int flags = ::fcntl(fd, F_GETFL);
    // When F_GETFL fails, the descriptor simply stays non-blocking.
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // The size is the one at the moment of the open; readAll() sizes its buffer from it.
    size = static_cast<unsigned long long>(st.st_size);
    return fd;
}

bool ReadableFile::check(const std::string& path, Kind kind, unsigned long long& size, std::string& reason)
{
    // Lower-cased, so "MODEL.FLT" is looked up as "flt".
    const std::string extension = getLowerCaseExtension(path);
    // Tested apart from admitsExtension(), which would also refuse it, so that the user learns
    // scripts are never read.
    if (isScriptExtension(extension))
    {
        reason = "files of type \"." + extension + "\" are scripts, which are never read";
        return false;
    }
    if (!admitsExtension(extension, kind))
    {
        reason = extension.empty() ? "the file has no extension that names its format"
                                   : "files of type \"." + extension + "\" cannot be read";
        return false;
    }
    // size is written only when the open succeeds.
    const int fd = openRegular(path, size, reason);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool ReadableFile::readAll(const std::string& path, unsigned long long limit, std::string& data, std::string& reason)
{
    unsigned long long size = 0;
    const int fd = openRegular(path, size, reason);
    if (fd < 0) return false;
    if (size > limit)
    {
        ::close(fd);
        // The limit is shown in whole mebibytes, rounded down: a limit of 67108864 reads "64 MB".
        reason = "the file is larger than " + std::to_string(limit >> 20) + " MB";
        return false;
    }
    // A file that shrinks after the fstat ends the loop short and is refused below; bytes added
    // after it are not read.
    data.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < data.size())
    {
        const ssize_t got = ::read(fd, &data[done], data.size() - done);
        // A read interrupted by a signal is retried, not counted as a failure.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    // A partial result is never handed out: data is emptied on failure.
    if (done != data.size())
    {
        reason = "the file cannot be read to its end";
        data.clear();
        return false;
    }
    return true;
}

bool ReadableFile::readAt(int fd, unsigned long long offset, char* target, std::size_t size)
{
    while (size > 0)
    {
        // pread does not move the descriptor's file offset, so reads at different offsets on one
        // descriptor do not disturb each other.
        const ssize_t got = ::pread(fd, target, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0)
        {
            // errno is cleared so the caller can tell an early end (0) from a read error (set by
            // pread).
            if (got == 0) errno = 0;
            return false;
        }
        // A short read advances all three together and asks for the rest.
        target += got;
        offset += static_cast<unsigned long long>(got);
        size -= static_cast<std::size_t>(got);
    }
    return true;
}
