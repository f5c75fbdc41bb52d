#include "RecordingResourceOpener.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace
{
void writeFile(const std::string& path, mode_t mode)
{
    std::ofstream(path) << "content\n";
    chmod(path.c_str(), mode);
}
} // namespace

TEST(ResourceOpener, OnlyWebAndMailLinksOpenAsTheyStand)
{
    const struct
    {
        const char* link;
        bool opens;
    } cases[] = {
        {"http://example.org/a b", true},       {"HTTPS://example.org/?q=1&r=2", true},
        {"MailTo:someone@example.org", true},   {"example.org", false}, // no scheme: never made into a web address
        {"www.example.org/page", false},        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},         {"vscode://open?x", false},
        {"-http://example.org", false},         {"", false},
        {"http://example.org/\nsecond", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.link);
        osg::ref_ptr<RecordingResourceOpener> opener = new RecordingResourceOpener;
        EXPECT_EQ(opener->openLink(c.link), c.opens);
        if (c.opens)
        {
            ASSERT_EQ(opener->launches.size(), 1u);
            EXPECT_EQ(opener->launches[0].target, c.link);
            EXPECT_TRUE(opener->launches[0].isLink);
            EXPECT_TRUE(opener->messages.empty());
        }
        else
        {
            EXPECT_TRUE(opener->launches.empty());
            EXPECT_EQ(opener->messages, (std::vector<std::string>{"Can not open the link!"}));
        }
    }
}

TEST(ResourceOpener, OnlyAnExistingPlainFileOpens)
{
    const std::string dir = testpaths::makeTempDir("opener");
    writeFile(dir + "/plan.pdf", 0644);
    writeFile(dir + "/notes.xyz", 0644);
    writeFile(dir + "/run.pdf", 0755);
    writeFile(dir + "/owner-exec.pdf", 0744);
    writeFile(dir + "/launcher.desktop", 0644);
    writeFile(dir + "/tool.jar", 0644);
    writeFile(dir + "/script.SH", 0644);
    mkdir((dir + "/folder.pdf").c_str(), 0755);
    ASSERT_EQ(mkfifo((dir + "/pipe.pdf").c_str(), 0644), 0);
    ASSERT_EQ(symlink((dir + "/plan.pdf").c_str(), (dir + "/link.pdf").c_str()), 0);

    const struct
    {
        const char* name;
        const char* type;
        bool opens;
        bool recognised;
    } cases[] = {
        {"plan.pdf", "pdf", true, true},
        {"link.pdf", "pdf", true, true},
        {"notes.xyz", "xyz", true, false},
        {"missing.pdf", "pdf", false, true},
        {"folder.pdf", "pdf", false, true},
        {"pipe.pdf", "pdf", false, true},
        {"run.pdf", "pdf", false, true},
        {"owner-exec.pdf", "pdf", false, true},
        {"launcher.desktop", "desktop", false, true},
        {"tool.jar", "jar", false, true},
        {"script.SH", "sh", false, true},
        {"plan.pdf", "sh", false, true}, // a stored type whose handler runs code
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        osg::ref_ptr<RecordingResourceOpener> opener = new RecordingResourceOpener;
        EXPECT_EQ(opener->openFile(dir + "/" + c.name, c.type), c.opens);
        if (c.opens)
        {
            ASSERT_EQ(opener->launches.size(), 1u);
            EXPECT_EQ(opener->launches[0].target, dir + "/" + c.name);
            EXPECT_FALSE(opener->launches[0].isLink);
            EXPECT_EQ(opener->messages, c.recognised ? std::vector<std::string>{}
                                                     : std::vector<std::string>{"File type not recognized!"});
        }
        else
        {
            EXPECT_TRUE(opener->launches.empty());
            EXPECT_EQ(opener->messages, (std::vector<std::string>{"Can not open the file!"}));
        }
    }
}

TEST(ResourceOpener, ARelativePathIsTakenFromTheWorkingDirectory)
{
    const std::string dir = testpaths::makeTempDir("opener-cwd");
    writeFile(dir + "/here.pdf", 0644);
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    osg::ref_ptr<RecordingResourceOpener> opener = new RecordingResourceOpener;
    const bool opened = opener->openFile("here.pdf", "pdf");
    const bool missing = opener->openFile("elsewhere.pdf", "pdf");
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(missing);
    ASSERT_EQ(opener->launches.size(), 1u);
    EXPECT_EQ(opener->launches[0].target[0], '/');
    EXPECT_EQ(opener->launches[0].target.substr(opener->launches[0].target.size() - 9), "/here.pdf");
}

TEST(ResourceOpener, Rundll32CommandsLoseTheQuotesOfTheirLastArgumentOnly)
{
    const struct
    {
        const char* command;
        const char* result;
    } cases[] = {
        {"rundll32.exe \"C:\\lib\\shimgvw.dll\",ImageView_Fullscreen \"C:\\a b.png\"",
         "rundll32.exe \"C:\\lib\\shimgvw.dll\",ImageView_Fullscreen C:\\a b.png"},
        {"rundll32.exe shell32.dll,OpenAs_RunDLL C:\\a.png", "rundll32.exe shell32.dll,OpenAs_RunDLL C:\\a.png"},
        {"\"C:\\viewer.exe\" \"C:\\a.png\"", "\"C:\\viewer.exe\" \"C:\\a.png\""},
        {"rundll32.exe\"", "rundll32.exe"},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        std::string command = c.command;
        ResourceOpener::stripRundll32Quote(command);
        EXPECT_EQ(command, c.result);
    }
}
