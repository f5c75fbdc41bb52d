/*
 * Checks that a save writes into a temporary file beside its target and only puts it in the
 * target's place on commit(), so the old content survives abandoned writes, folders that refuse
 * the write and killed processes. A writer is used in order: create() opens the temporary,
 * stream() takes the content, commit() finishes the save, and failureReason() says why it failed.
 * A later save of the same target also removes temporaries that killed saves of that target left
 * behind. It keeps other targets' temporaries, user files with similar names, and the temporary of
 * a save still in progress.
 */
#include "common/AtomicFileWriter.h"

#include "support/FailingFolder.h"
#include "support/SceneFixtures.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Names in the folder other than "." and "..", kept in a sorted set so that comparisons do not
// depend on readdir's order.
std::set<std::string> entries(const std::string& folder)
{
    std::set<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    while (dirent* e = ::readdir(dir))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
    ::closedir(dir);
    return names;
}

// A count of 1 in these tests means only the target is left, with no temporary beside it.
int countEntries(const std::string& folder) { return static_cast<int>(entries(folder).size()); }

/** A save of TARGET killed half-way: the process dies with its temporary file written in part. */
void killASaveOf(const std::string& target)
{
    // The save runs in a forked child so that SIGKILL ends only the child, leaving its temporary
    // on disk as a crashed save would.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        AtomicFileWriter writer(target);
        // 64 KiB flushed before the kill, so the temporary holds written data when the process
        // dies.
        if (writer.create()) writer.stream() << std::string(64 * 1024, 'x') << std::flush;
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WIFSIGNALED confirms the child died from the signal rather than reaching _exit(1).
    ASSERT_TRUE(WIFSIGNALED(status));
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
    // The temporary's name differs from the target's but ends in the target's extension, here the
    // last 6 characters ".peram".
    EXPECT_EQ(writer.temporaryPath().substr(writer.temporaryPath().size() - 6), ".peram");
    writer.stream() << "new content";
    // Before commit() the target still holds its old content.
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
        // The writer is destroyed without commit(); the old file must stay as it was and the
        // temporary must be gone.
        AtomicFileWriter writer(target);
        ASSERT_TRUE(writer.create());
        writer.stream() << "half";
    }
    EXPECT_EQ(fixtures::readFile(target), "old");
    EXPECT_EQ(countEntries(folder), 1);
}

TEST(AtomicFileWriterTest, ASaveIntoAFolderThatCannotTakeItSaysWhyAndLeavesThePreviousFile)
{
    // Our stream, and a writer that opens the temporary file by name and closes it unchecked (as
    // the library's plug-ins do), with less than its buffer to write.
    for (const bool byName : {false, true})
        for (const support::FailingFolder::Kind kind : support::FailingFolder::allKinds())
        {
            // Each pass covers one failure kind, written either through the writer's stream or by
            // a second stream opened on the temporary's name.
            SCOPED_TRACE(std::string(support::FailingFolder::kindName(kind)) + (byName ? ", by name" : ""));
            support::FailingFolder folder(kind, "atomic-failing", "model.peram");
            // Failure kinds this machine cannot set up are printed and skipped instead of failing
            // the test.
            if (!folder.unavailable().empty())
            {
                std::cout << "not tried: " << support::FailingFolder::kindName(kind) << ": " << folder.unavailable()
                          << std::endl;
                continue;
            }
            const std::vector<std::string> before = folder.entries();
            const std::string target = folder.path("model.peram");
            {
                AtomicFileWriter writer(target);
                if (writer.create())
                {
                    if (byName)
                        std::ofstream(writer.temporaryPath().c_str()) << "new content";
                    else
                        writer.stream() << std::string(1024 * 1024, 'n');
                    EXPECT_FALSE(writer.commit());
                }
                else
                    EXPECT_FALSE(writer.commit());
                // Whether create() or commit() failed, the reported reason must match the one the
                // failing folder gives.
                EXPECT_EQ(writer.failureReason(), folder.reason());
            }
            EXPECT_EQ(folder.entries(), before);
            // The previous content is checked only when the folder held a file before the save.
            if (!before.empty()) { EXPECT_EQ(fixtures::readFile(target), support::FailingFolder::previousContent()); }
        }
}

TEST(AtomicFileWriterTest, TheNextSaveRemovesWhatKilledSavesOfTheSameFileLeft)
{
    const std::string folder = testpaths::makeTempDir("atomic");
    const std::string target = folder + "/model.peram";
    std::ofstream(target.c_str()) << "old";
    killASaveOf(target);
    killASaveOf(target);
    // This temporary belongs to another target, so the later save of model.peram must leave it in
    // place.
    killASaveOf(folder + "/other.peram");
    // The second killed save already removed the first one's temporary: one of each is left.
    ASSERT_EQ(countEntries(folder), 3);
    EXPECT_EQ(fixtures::readFile(target), "old");
    // Snapshot taken before the look-alikes exist, so the other target's temporary can be found by
    // its ".other.peram.saving-" prefix.
    const std::set<std::string> otherSave = entries(folder);
    // Names a user may give, close to a temporary's but not one of ours.
    const std::string lookAlikes[] = {".model.peram.saving-notes.peram", ".model.peram.saving-abc.peram",
                                      "model.peram.saving-AbC123.peram", ".model.peram.saving-AbC123.osgt"};
    for (const std::string& name : lookAlikes) std::ofstream((folder + "/" + name).c_str()) << "keep";

    AtomicFileWriter writer(target);
    ASSERT_TRUE(writer.create());
    writer.stream() << "new";
    ASSERT_TRUE(writer.commit());

    std::set<std::string> expected(std::begin(lookAlikes), std::end(lookAlikes));
    expected.insert("model.peram");
    for (const std::string& name : otherSave)
        if (name.rfind(".other.peram.saving-", 0) == 0) expected.insert(name);
    // Only the killed model.peram temporary may disappear; the look-alikes and the other target's
    // temporary remain.
    EXPECT_EQ(entries(folder), expected);
    EXPECT_EQ(fixtures::readFile(target), "new");
}

TEST(AtomicFileWriterTest, ASaveStillWritingTheSameFileKeepsItsTemporary)
{
    const std::string folder = testpaths::makeTempDir("atomic");
    const std::string target = folder + "/model.osgt";
    AtomicFileWriter first(target);
    ASSERT_TRUE(first.create());
    first.stream() << "first";

    // The second writer's create() must not remove the first writer's temporary, because that save
    // is still open.
    AtomicFileWriter second(target);
    ASSERT_TRUE(second.create());
    second.stream() << "second";
    ASSERT_TRUE(second.commit());

    ASSERT_TRUE(first.commit());
    // The later commit wins, so the target holds "first", and no temporary of either save is left.
    EXPECT_EQ(fixtures::readFile(target), "first");
    EXPECT_EQ(countEntries(folder), 1);
}
