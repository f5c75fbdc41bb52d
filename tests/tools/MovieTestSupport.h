#pragma once
// Small helpers of the still and movie tests: a working directory of the test's own, files'
// contents and sizes, and a program's standard output.

#include "support/TestPaths.h"

#include <osg/Image>
#include <osg/ref_ptr>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace movietest
{
/** Runs the test in a fresh working directory (the frames' ".TEMP" lands there). */
class WorkingDirectory
{
public:
    explicit WorkingDirectory(const std::string& tag) : _path(testpaths::makeTempDir(tag))
    {
        char buffer[4096];
        _previous = ::getcwd(buffer, sizeof buffer) ? buffer : "/tmp";
        _entered = ::chdir(_path.c_str()) == 0;
    }
    ~WorkingDirectory()
    {
        if (::chdir(_previous.c_str()) != 0) {}
    }
    bool entered() const { return _entered; }
    const std::string& path() const { return _path; }

private:
    std::string _path;
    std::string _previous;
    bool _entered = false;
};

inline bool exists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

inline std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

/** How many names in `folder` hold `part`. */
inline int countNames(const std::string& folder, const std::string& part)
{
    int count = 0;
    if (DIR* directory = ::opendir(folder.c_str()))
    {
        while (const dirent* entry = ::readdir(directory))
            if (std::string(entry->d_name).find(part) != std::string::npos) ++count;
        ::closedir(directory);
    }
    return count;
}

/** The width and height a JPEG file's frame header gives; 0 x 0 when there is none. */
inline std::pair<int, int> jpegSize(const std::string& path)
{
    const std::string bytes = contents(path);
    std::size_t i = 2;
    while (i + 9 < bytes.size())
    {
        if (static_cast<unsigned char>(bytes[i]) != 0xFF) return {0, 0};
        const unsigned char marker = static_cast<unsigned char>(bytes[i + 1]);
        const std::size_t length =
            (static_cast<unsigned char>(bytes[i + 2]) << 8) | static_cast<unsigned char>(bytes[i + 3]);
        if (marker >= 0xC0 && marker <= 0xC3)
        {
            const int height =
                (static_cast<unsigned char>(bytes[i + 5]) << 8) | static_cast<unsigned char>(bytes[i + 6]);
            const int width =
                (static_cast<unsigned char>(bytes[i + 7]) << 8) | static_cast<unsigned char>(bytes[i + 8]);
            return {width, height};
        }
        i += 2 + length;
    }
    return {0, 0};
}

/** An 8-bit image of one colour. */
inline osg::ref_ptr<osg::Image> solidImage(int width, int height, GLenum format, unsigned char red, unsigned char green,
                                           unsigned char blue)
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(width, height, 1, format, GL_UNSIGNED_BYTE, 1);
    const int channels = format == GL_RGBA ? 4 : 3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            unsigned char* p = image->data(x, y);
            p[0] = red, p[1] = green, p[2] = blue;
            if (channels == 4) p[3] = 0;
        }
    return image;
}

/** A program's standard output (its arguments as they stand, no shell); "" when it did not run. */
inline std::string output(const std::vector<std::string>& arguments)
{
    const std::string file = testpaths::makeTempDir("output") + "/out.txt";
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return std::string();
    int status = 0;
    ::waitpid(pid, &status, 0);
    return contents(file);
}
} // namespace movietest
