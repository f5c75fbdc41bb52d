#pragma once
#include <osg/Node>
#include <osg/ref_ptr>

#include <string>

/** Reads model files without trusting them: a damaged file gives an error, never a crash,
    a hang or an exhausted memory.

    The program's own format (the binary scene stream) is read in the process by our own bounded
    stream reader. Every other format goes through the library's plug-ins, which cannot be made safe
    from outside; such a file is first read by the small "peram-probe" program under a memory and a
    time limit, and only read here when the probe read it. */
class ModelFileReader
{
public:
    enum Status
    {
        READ_OK,
        OPEN_FAILED, ///< the file could not be opened for reading
        READ_FAILED  ///< the file was opened but did not give a node
    };

    struct Result
    {
        Status status = READ_FAILED;
        osg::ref_ptr<osg::Node> node;
        std::string detail; ///< what went wrong, for the diagnostics
    };

    /** Reads the program's own format: the binary scene stream. */
    static Result readPeram(const std::string& path);
    /** Reads the program's own format from bytes already in memory, as readPeram reads a file. */
    static Result readPeramBytes(std::string data);
    /** Reads any other format through the library's plug-ins. */
    static Result readWithPlugins(const std::string& path);
    /** Whether the file can be opened for reading. */
    static bool canOpen(const std::string& path);
    /** Chooses by the file's extension. */
    static Result read(const std::string& path);

    /** The probe program; by default "peram-probe" next to the running executable. */
    static std::string probeExecutable();
    /** Uses another probe program ("" restores the default); for programs not installed beside it. */
    static void setProbeExecutable(const std::string& path);
};
