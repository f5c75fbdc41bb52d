// Outside programs get their arguments as they stand, never through a shell, and their exit
// status is what the caller sees.

#include "common/ExternalProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

TEST(ExternalProgramTest, ArgumentsArriveAsTheyStandAndTheStatusIsReported)
{
    // An empty result means the program was not found, so the test is skipped.
    const std::string test = ExternalProgram::findOnPath("test");
    if (test.empty()) GTEST_SKIP() << "no test(1) on the PATH";
    struct Case
    {
        std::vector<std::string> arguments;
        int status;
    };
    // Semicolons, command substitution, format signs, quotes and non-ASCII text compare equal to
    // themselves only if each one arrives as a single argument unchanged. The last two cases show
    // a false test gives status 1.
    const std::vector<Case> cases = {
        {{test, "a b; rm -rf x", "=", "a b; rm -rf x"}, 0},
        {{test, "$(id) %d 'q' \"ü\"", "=", "$(id) %d 'q' \"ü\""}, 0},
        {{test, "a", "=", "b"}, 1},
        {{test, "-n", ""}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(ExternalProgram::run(c.arguments), c.status) << c.arguments[1];
    int waits = 0;
    // Only the status is checked when a callback is also passed to run().
    EXPECT_EQ(ExternalProgram::run({test, "x"}, [&] { ++waits; }), 0);
    // A program that cannot be started, and an empty argument list, both give -1.
    EXPECT_EQ(ExternalProgram::run({"/nonexistent/program"}), -1);
    EXPECT_EQ(ExternalProgram::run({}), -1);
    // Standard input is closed: a program that reads it ends at once.
    const std::string cat = ExternalProgram::findOnPath("cat");
    if (!cat.empty()) EXPECT_EQ(ExternalProgram::run({cat}), 0);
}

TEST(ExternalProgramTest, OnlyAbsoluteFoldersOfThePathAreSearched)
{
    // PATH is saved here and restored at the end, since the cases below replace it.
    const char* saved = std::getenv("PATH");
    const std::string old = saved ? saved : "";
    ::setenv("PATH", ".:bin:/nonexistent:/usr/bin:/bin", 1);
    EXPECT_EQ(ExternalProgram::findOnPath("test").substr(0, 1), "/");
    EXPECT_EQ(ExternalProgram::findOnPath("no-such-program-here"), "");
    EXPECT_EQ(ExternalProgram::findOnPath("../bin/test"), "") << "a name with a slash is not looked up";
    ::setenv("PATH", "", 1);
    // An empty PATH finds nothing.
    EXPECT_EQ(ExternalProgram::findOnPath("test"), "");
    ::setenv("PATH", old.c_str(), 1);
}
