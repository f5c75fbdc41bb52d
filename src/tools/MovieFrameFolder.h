#pragma once
#include <string>

/** The folder of a recording's frame files in the working directory (".TEMP"): made when
    missing, cleared of our own stale frames, and of nothing else. */
class MovieFrameFolder
{
public:
    /** Makes the folder when missing (mode 0777 less the umask) and removes the frame files an
        interrupted run left ("FRAME_<digits>.jpg" only; other files stay). False when the folder
        is missing and cannot be made, or is not a folder. */
    static bool prepare();
    /** Removes the frames 0 to `count` - 1, then the folder when nothing else is in it. */
    static void removeFrames(int count);
    /** Whether a name is one of our frame files. */
    static bool isFrameName(const std::string& name);
};
