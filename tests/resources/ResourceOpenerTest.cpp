/*
 * Drives ResourceOpener through RecordingResourceOpener, which records launches and messages
 * instead of starting anything, so each case shows what openLink or openFile accepted and the
 * exact text shown. The link cases pair each address with what the launcher must receive, or with
 * a refusal. The file cases cover kind, permission bits, stored type and first bytes, and each one
 * states whether the file opens and whether a type warning goes with it. A relative path must come
 * out absolute, and stripRundll32Quote is checked on its own.
 */
#include "RecordingResourceOpener.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace
{
// Sets the mode with chmod after writing, so the bits are exactly those given and do not depend on
// the umask.
void writeFile(const std::string& path, mode_t mode, const std::string& content = "content\n")
{
    std::ofstream(path, std::ios::binary) << content;
    chmod(path.c_str(), mode);
}

/** A zip's first local header naming `entry`: a Java archive begins with its manifest folder. */
std::string zipStartingWith(const std::string& entry)
{
    // The zip local header signature, followed by 22 zero bytes up to the name-length field at
    // offset 26.
    std::string head("PK\x03\x04", 4);
    head.append(22, '\0');
    // Only the low byte of the two-byte length is set, so the entry must be shorter than 256
    // bytes; for example, "META-INF/" gives 9.
    head += static_cast<char>(entry.size());
    // The length's high byte and the two-byte extra-field length, all zero.
    head.append(3, '\0');
    // The name starts at offset 30, and the trailing "MANIFEST.MF" lies past the counted name.
    return head + entry + "MANIFEST.MF";
}
} // namespace

TEST(ResourceOpener, OnlyWebAndMailLinksOpenAndAnAddressWithoutASchemeIsAWebAddress)
{
    const struct
    {
        const char* link;
        const char* opened; // what the opener gets; null: refused
    } cases[] = {
        {"http://example.org/a b", "http://example.org/a b"},
        {"HTTPS://example.org/?q=1&r=2", "HTTPS://example.org/?q=1&r=2"},
        {"MailTo:someone@example.org", "MailTo:someone@example.org"},
        // No scheme: a web address, as the browser would take it.
        {"example.org", "http://example.org"},
        {"www.example.org/museum", "http://www.example.org/museum"},
        {"www.example.org/tour?at=10:30#hall", "http://www.example.org/tour?at=10:30#hall"},
        // Any other scheme stays refused, whatever it looks like.
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"ftp://example.org/plan.pdf", nullptr},
        {"vscode://open?x", nullptr},
        {"C:\\museum\\plan.pdf", nullptr},
        {"localhost:8080/museum", nullptr},
        {"-http://example.org", nullptr},
        {"", nullptr},
        {"http://example.org/\nsecond", nullptr},
        {"example.org/\nsecond", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.link);
        osg::ref_ptr<RecordingResourceOpener> opener = new RecordingResourceOpener;
        // Each case gets a new recorder, so no launch or message carries over from the one before.
        // An accepted scheme keeps its spelling: "HTTPS" and "MailTo" pass as written.
        EXPECT_EQ(opener->openLink(c.link), c.opened != nullptr);
        if (c.opened)
        {
            ASSERT_EQ(opener->launches.size(), 1u);
            EXPECT_EQ(opener->launches[0].target, c.opened);
            EXPECT_TRUE(opener->launches[0].isLink);
            EXPECT_TRUE(opener->messages.empty());
        }
        else
        {
            EXPECT_TRUE(opener->launches.empty());
            // A refusal launches nothing and shows one fixed message.
            EXPECT_EQ(opener->messages, (std::vector<std::string>{"Can not open the link!"}));
        }
    }
}

TEST(ResourceOpener, OnlyAnExistingPlainFileOpens)
{
    const std::string dir = testpaths::makeTempDir("opener");
    writeFile(dir + "/plan.pdf", 0644);
    writeFile(dir + "/notes.xyz", 0644);
    // Both 0755 and 0744 are refused, so any execute bit, even the owner's alone, is enough.
    writeFile(dir + "/run.pdf", 0755);
    writeFile(dir + "/owner-exec.pdf", 0744);
    writeFile(dir + "/launcher.desktop", 0644);
    writeFile(dir + "/tool.jar", 0644);
    // An upper-case extension, passed with the type "sh".
    writeFile(dir + "/script.SH", 0644);
    // Typed by their first bytes: no name says what they are.
    writeFile(dir + "/launcher", 0644, "[Desktop Entry]\nType=Application\nExec=xterm\n");
    writeFile(dir + "/commented-launcher", 0644, "# made by hand\n\n[Desktop Entry]\nExec=xterm\n");
    writeFile(dir + "/old-launcher", 0644, "# KDE Config File\n[KDE Desktop Entry]\nExec=xterm\n");
    writeFile(dir + "/script", 0644, "#!/bin/sh\necho hello\n");
    writeFile(dir + "/marked-script.txt", 0644, "\xEF\xBB\xBF#!/usr/bin/env python3\n");
    writeFile(dir + "/perl-script", 0644, "eval \"exec /usr/bin/perl -S $0\"\n");
    // The length of 8 is given because the bytes include a zero, which would end a C string early;
    // setup.pdf and mac-program use 6 for the same reason.
    writeFile(dir + "/program", 0644,
              std::string("\x7f"
                          "ELF\x02\x01\x01\0",
                          8));
    // Its name and type say pdf, yet its first bytes get it refused.
    writeFile(dir + "/setup.pdf", 0644, std::string("MZ\x90\0\x03\0", 6));
    writeFile(dir + "/mac-program", 0644, std::string("\xCF\xFA\xED\xFE\x07\0", 6));
    // A zip whose first entry is "META-INF/" is refused, while "letter", whose zip starts with
    // "word/", opens.
    writeFile(dir + "/tool", 0644, zipStartingWith("META-INF/"));
    writeFile(dir + "/start", 0644, "<?xml version=\"1.0\"?>\n<jnlp spec=\"1.0+\" codebase=\"http://x\">\n");
    writeFile(dir + "/notes", 0644, "Opening hours: 10 to 18\n");
    writeFile(dir + "/letter", 0644, zipStartingWith("word/"));
    // An empty file has no first bytes to match; it opens, with the unrecognised-type message.
    writeFile(dir + "/empty", 0644, "");
    mkdir((dir + "/folder.pdf").c_str(), 0755);
    // A FIFO with a .pdf name, which is not a plain file.
    ASSERT_EQ(mkfifo((dir + "/pipe.pdf").c_str(), 0644), 0);
    // The link opens, and the launched target is the link's own path, not the file it points to.
    ASSERT_EQ(symlink((dir + "/plan.pdf").c_str(), (dir + "/link.pdf").c_str()), 0);

    const struct
    {
        const char* name;
        const char* type;
        bool opens;
        // True when the launch comes without the "File type not recognized!" message; an unknown
        // or empty type still opens but adds that warning.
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
        {"launcher", "", false, true},
        {"commented-launcher", "", false, true},
        {"old-launcher", "", false, true},
        {"script", "", false, true},
        {"marked-script.txt", "txt", false, true},
        {"perl-script", "", false, true},
        {"program", "", false, true},
        {"setup.pdf", "pdf", false, true},
        {"mac-program", "", false, true},
        {"tool", "", false, true},
        {"start", "", false, true},
        {"notes", "", true, false},
        {"letter", "", true, false},
        {"empty", "", true, false},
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
            // Every refused file gives this one message and no launch.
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
    // From here, openFile must resolve names against this folder.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    osg::ref_ptr<RecordingResourceOpener> opener = new RecordingResourceOpener;
    // Both calls happen before changing back, since the name is resolved when openFile is called.
    const bool opened = opener->openFile("here.pdf", "pdf");
    const bool missing = opener->openFile("elsewhere.pdf", "pdf");
    // Changed back before the other assertions, so a failing one cannot leave later tests in this
    // folder.
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(missing);
    ASSERT_EQ(opener->launches.size(), 1u);
    EXPECT_EQ(opener->launches[0].target[0], '/');
    // The target starts with '/' and ends with the name; size() - 9 is where the nine characters
    // of "/here.pdf" begin.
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
    // A rundll32 command loses only the quotes around its last argument, and other commands stay
    // as they are. A lone trailing quote is dropped, and an empty command stays empty.
    for (const auto& c : cases)
    {
        std::string command = c.command;
        // Edits the string in place.
        ResourceOpener::stripRundll32Quote(command);
        EXPECT_EQ(command, c.result);
    }
}
