/*
 * Holds the rules of a recording that need no window or file: the bit-rate list, the output size
 * for a resolution choice, and the frame rate from a count and a duration. It also builds the
 * frame file names and the encoder's argument list.
 */
#include "tools/MovieRecording.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

const char* const MovieRecording::kFrameFolder = ".TEMP";

const std::vector<int>& MovieRecording::bitRates()
{
    static const std::vector<int> rates = {512, 1024, 1600, 2400, 3600, 7200};
    return rates;
}

MovieRecording::Size MovieRecording::outputSize(int resolution, double windowWidth, double windowHeight)
{
    switch (resolution)
    {
    // Half size truncates, so a 1025x769 window gives 512x384.
    case RESOLUTION_HALF: return {static_cast<int>(windowWidth * 0.5), static_cast<int>(windowHeight * 0.5)};
    case RESOLUTION_640X480: return {640, 480};
    case RESOLUTION_320X240: return {320, 240};
    case RESOLUTION_FULL:
    // An unknown resolution value falls back to the full window size.
    default: return {static_cast<int>(windowWidth), static_cast<int>(windowHeight)};
    }
}

double MovieRecording::frameRate(int frames, double seconds)
{
    // No frames, or a zero, negative, NaN or infinite duration, give 1 fps; the negated comparison
    // is what lets NaN through to this return.
    if (frames < 1 || !(seconds > 0.0) || !std::isfinite(seconds)) return 1.0;
    // Clamped to 1 to 120: 300 frames in 10 s gives 30 fps, and 5 frames in 10 s gives 1.
    return std::min(120.0, std::max(1.0, frames / seconds));
}

std::string MovieRecording::framePath(int number)
{
    // Numbers are not padded ("FRAME_7.jpg"), which matches the %d pattern the encoder reads.
    return std::string(kFrameFolder) + "/FRAME_" + std::to_string(number) + ".jpg";
}

std::string MovieRecording::framePattern() { return std::string(kFrameFolder) + "/FRAME_%d.jpg"; }

std::vector<std::string> MovieRecording::encoderArguments(const std::string& program, Size size, int bitRate,
                                                          double rate, const std::string& output)
{
    std::ostringstream fps;
    // The classic locale prints the rate with a dot, whatever the process locale; six significant
    // digits turn 29.97002997 into 29.97.
    fps.imbue(std::locale::classic());
    fps.precision(6);
    fps << rate;
    // A name the encoder could take for an option ("-x.avi") or a protocol ("pipe:x") is made a
    // plain path.
    const std::string file = !output.empty() && (output[0] == '/' || output[0] == '.') ? output : "./" + output;
    // Each option and its value are separate arguments, ready to be passed without a shell; -y
    // lets the encoder overwrite an existing output file.
    return {program,      "-nostdin",
            "-f",         "image2",
            "-framerate", fps.str(),
            "-i",         framePattern(),
            "-vcodec",    "mpeg4",
            "-s",         std::to_string(size.width) + "x" + std::to_string(size.height),
            "-b:v",       std::to_string(bitRate) + "k",
            "-y",         file};
}
