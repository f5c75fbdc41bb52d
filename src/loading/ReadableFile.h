#pragma once
#include <cstddef>
#include <string>

/** Decides, before any byte of a file is read, whether the file may be read at all, and reads it.

    Only regular files are read: a FIFO would block the reader for ever, a device (/dev/zero) never
    ends, a directory is no model. A symbolic link counts as what it points to. The file is opened
    without blocking and looked at through the open descriptor, so what is checked is what is read.
    Formats are admitted by the file's extension: the model formats the program reads and the image
    formats of textures. Formats whose reader runs code (scripts) are never admitted, and neither is
    anything unknown, since an unknown extension makes the library load a plug-in named after it. */
class ReadableFile
{
public:
    enum Kind
    {
        MODEL,
        IMAGE
    };

    /** Whether files of this extension (lower case, no dot) are read as that kind. */
    static bool admitsExtension(const std::string& extension, Kind kind);
    /** Whether the extension names a format whose reader runs what the file says. */
    static bool isScriptExtension(const std::string& extension);

    /** Checks the extension and that path is a regular file; on success sets size, otherwise reason
        (a sentence for the user, lower case, no full stop). */
    static bool check(const std::string& path, Kind kind, unsigned long long& size, std::string& reason);

    /** Reads a whole regular file of at most limit bytes into data; false with a reason otherwise. */
    static bool readAll(const std::string& path, unsigned long long limit, std::string& data, std::string& reason);

    /** Reads size bytes of an open file from offset on into target. False when the file cannot be
        read (errno says why) or ends first (errno is then 0). */
    static bool readAt(int fd, unsigned long long offset, char* target, std::size_t size);

    /** Opens path for reading without blocking and only when it is a regular file: the descriptor
        (close it) or -1 with a reason. */
    static int openRegular(const std::string& path, unsigned long long& size, std::string& reason);
};
