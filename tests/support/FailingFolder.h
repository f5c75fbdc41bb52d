#pragma once
#include <string>
#include <vector>

namespace support
{
/** A folder where every save fails for one reason that the file system gives, with the words the
    program says for it. A full or read-only one is a small file system mounted for the test,
    which needs root; permissions stop only others than root. A kind that cannot be made here
    says why, for the test to skip it. */
class FailingFolder
{
public:
    enum Kind
    {
        MISSING,      ///< not there
        NOT_A_FOLDER, ///< a regular file stands where the folder should be
        DENIED,       ///< no write permission
        READ_ONLY,    ///< on a read-only file system
        FULL          ///< on a file system with no space left
    };

    /** The folder, under a new temporary folder. `previous`, when given, names a file that holds
        previousContent() before the folder turns failing (a full, read-only or denied folder). */
    FailingFolder(Kind kind, const std::string& tag, const std::string& previous = "");
    ~FailingFolder();
    FailingFolder(const FailingFolder&) = delete;
    FailingFolder& operator=(const FailingFolder&) = delete;

    static std::vector<Kind> allKinds();
    static const char* kindName(Kind kind);

    /** Why this kind could not be made here; "" when it was. */
    const std::string& unavailable() const { return _unavailable; }
    /** A file in the folder. */
    std::string path(const std::string& name) const { return _folder + "/" + name; }
    /** The words the program gives for a save that fails here. */
    const char* reason() const;
    /** What the previous file holds. */
    static std::string previousContent() { return "previous content"; }
    /** The names in the folder in order, the previous file's and a full one's filler included. */
    std::vector<std::string> entries() const;

private:
    Kind _kind;
    std::string _parent;
    std::string _folder;
    std::string _unavailable;
    bool _mounted = false;
};
} // namespace support
