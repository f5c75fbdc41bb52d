#pragma once
#include <osg/Referenced>

#include <functional>
#include <string>
#include <vector>

/** Outside programs (the video encoder, the desktop's opener) run with an argument vector,
    never through a shell: every argument reaches the program as it stands, blanks, quotes and
    '%' included. */
namespace ExternalProgram
{
/** The first executable regular file `name` in the folders of the PATH, or "". */
std::string findOnPath(const std::string& name);

/** Starts `arguments` (the first one the program's path) with standard input closed and waits
    for it, calling `whileWaiting` every few milliseconds (the toolkit's events); the exit status,
    or -1 when it could not be started or ended by a signal. */
int run(const std::vector<std::string>& arguments, const std::function<void()>& whileWaiting = {});

/** Starts `arguments` without waiting for it; false when it could not be started. Finished
    children are collected at the next start. */
bool start(const std::vector<std::string>& arguments);
} // namespace ExternalProgram

/** The same three calls behind an object, so that a test can record what would have run. */
class ProgramLauncher : public osg::Referenced
{
public:
    virtual std::string findOnPath(const std::string& name) { return ExternalProgram::findOnPath(name); }
    virtual int run(const std::vector<std::string>& arguments, const std::function<void()>& whileWaiting)
    {
        return ExternalProgram::run(arguments, whileWaiting);
    }
    virtual bool start(const std::vector<std::string>& arguments) { return ExternalProgram::start(arguments); }

protected:
    ~ProgramLauncher() override = default;
};
