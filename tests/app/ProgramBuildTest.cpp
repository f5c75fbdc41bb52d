// What the built program carries: the application's folder stands above every other, and the
// program users run has no measuring hooks of the benchmarks.
#include "common/PeramBuild.h"
#include "support/E2EProcess.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> sourcesUnder(const std::string& folder)
{
    std::vector<std::string> files;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return files;
    while (dirent* entry = ::readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = folder + "/" + name;
        if (entry->d_type == DT_DIR)
        {
            const std::vector<std::string> inner = sourcesUnder(path);
            files.insert(files.end(), inner.begin(), inner.end());
        }
        else if (name.size() > 2 && (name.rfind(".h") == name.size() - 2 || name.rfind(".cpp") == name.size() - 4))
            files.push_back(path);
    }
    ::closedir(dir);
    return files;
}
}

// The frame, its menu and the dialogs parented to it are the application's; lower folders reach
// them through interfaces handed over at start-up.
TEST(ProgramBuildTest, OnlyTheApplicationIncludesTheApplicationsHeaders)
{
    const std::string src = testpaths::sourceDir() + "/src";
    const std::vector<std::string> files = sourcesUnder(src);
    ASSERT_FALSE(files.empty()) << "no sources under " << src;
    for (const std::string& file : files)
    {
        const std::string relative = file.substr(src.size() + 1);
        if (relative.rfind("app/", 0) == 0 || relative == "main.cpp") continue;
        EXPECT_EQ(e2eReadFile(file).find("#include \"app/"), std::string::npos) << relative;
    }
}

TEST(ProgramBuildTest, TheUsersProgramReadsNoEnvironmentVariableOfItsOwn)
{
    const std::string library = testpaths::binaryDir() + "/bin/libperam.so";
    const std::string bytes = e2eReadFile(library);
    ASSERT_FALSE(bytes.empty()) << library << " was not built";
    if (PERAM_BENCH_BUILD)
    {
        EXPECT_NE(bytes.find("PERAM_BENCH_FRAMES"), std::string::npos) << "a benchmark build lost its measurement";
        return;
    }
    EXPECT_EQ(bytes.find("PERAM_BENCH"), std::string::npos);
}
