#pragma once
#include <string>

/** Where tests find the project, the build, the program and the public models. */
namespace testpaths
{
std::string sourceDir();
std::string binaryDir();
/** The built program. */
std::string peramBinary();
/** The folder of real third-party models, or "" when it is absent. */
std::string publicData();
/** A public model by its path under the public folder, or "" when absent. */
std::string publicModel(const std::string& relative);
/** A new empty folder for one test's files. */
std::string makeTempDir(const std::string& tag);
}
