// Stands in for a library that a hostile model places beside itself: loaded, it leaves a file at
// the path in PERAM_MARKER_FILE, and no model file may ever make the program or the probe load it.
#include <cstdio>
#include <cstdlib>

namespace
{
struct LeaveMarker
{
    LeaveMarker()
    {
        const char* path = std::getenv("PERAM_MARKER_FILE");
        if (!path) return;
        if (std::FILE* file = std::fopen(path, "w")) std::fclose(file);
    }
} leaveMarker;
}
