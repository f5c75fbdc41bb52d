#include "common/AtomicFileWriter.h"

#include "support/SceneFixtures.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace
{

int countEntries(const std::string& folder)
{
    int n = 0;
    DIR* dir = ::opendir(folder.c_str());
    while (dirent* e = ::readdir(dir))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") ++n;
    ::closedir(dir);
    return n;
}
}

TEST(AtomicFileWriterTest, CommitReplacesTheTargetAndLeavesNoTemporaryFile)
{
    const std::string folder = testpaths::makeTempDir("atomic");
    const std::string target = folder + "/model.peram";
    std::ofstream(target.c_str()) << "old";

    AtomicFileWriter writer(target);
    ASSERT_TRUE(writer.create());
    EXPECT_NE(writer.temporaryPath(), target);
    EXPECT_EQ(writer.temporaryPath().substr(writer.temporaryPath().size() - 6), ".peram");
    writer.stream() << "new content";
    EXPECT_EQ(fixtures::readFile(target), "old");
    ASSERT_TRUE(writer.commit());
    EXPECT_EQ(fixtures::readFile(target), "new content");
    EXPECT_EQ(countEntries(folder), 1);
}

TEST(AtomicFileWriterTest, AnAbandonedWriteLeavesTheOldFileWhole)
{
    const std::string folder = testpaths::makeTempDir("atomic");
    const std::string target = folder + "/model.osgt";
    std::ofstream(target.c_str()) << "old";
    {
        AtomicFileWriter writer(target);
        ASSERT_TRUE(writer.create());
        writer.stream() << "half";
    }
    EXPECT_EQ(fixtures::readFile(target), "old");
    EXPECT_EQ(countEntries(folder), 1);
}

TEST(AtomicFileWriterTest, AFolderThatCannotTakeTheFileFailsToCreate)
{
    // A path below a regular file: not even root can create it.
    const std::string folder = testpaths::makeTempDir("atomic");
    std::ofstream((folder + "/plain").c_str()) << "x";
    AtomicFileWriter writer(folder + "/plain/model.peram");
    EXPECT_FALSE(writer.create());
    EXPECT_FALSE(writer.commit());
}
