#pragma once
#include <string>
#include <vector>

/** The pure rules of movie recording: output sizes, the encoder's frame rate and its argument
    vector. */
namespace MovieRecording
{
/** The resolution choices, in the order the movie maker lists them. */
enum Resolution
{
    RESOLUTION_FULL = 0,
    RESOLUTION_HALF = 1,
    RESOLUTION_640X480 = 2,
    RESOLUTION_320X240 = 3
};

struct Size
{
    int width = 0;
    int height = 0;
};

/** The bit rates (kb/s) the movie maker offers, in order; 1600 is the default. */
const std::vector<int>& bitRates();
constexpr int kDefaultBitRate = 1600;

/** The output size of a resolution choice for a window of that size (truncated to whole
    pixels; half of 1281 is 640). An unknown choice is the full size. */
Size outputSize(int resolution, double windowWidth, double windowHeight);

/** Frames per second that make the movie last as long as the recording: frames over seconds,
    clamped to 1..120 (1 when nothing was timed). */
double frameRate(int frames, double seconds);

/** The frame files, relative to the working directory, and their pattern for the encoder. */
extern const char* const kFrameFolder;
std::string framePath(int number);
std::string framePattern();

/** The encoder's argument vector: `program` first, standard input not read, the frames at
    `rate` frames per second, MPEG-4 at `size` and `bitRate` kb/s, overwriting `output` (each
    path one argument, whatever it holds). */
std::vector<std::string> encoderArguments(const std::string& program, Size size, int bitRate, double rate,
                                          const std::string& output);
} // namespace MovieRecording
