#pragma once
#include <fstream>
#include <string>

/** Writes a file so that a failure never destroys the previous one: the content goes to a
    temporary file in the target's folder (with the target's extension, so that writers that
    choose the format by name still work), which replaces the target only after it was
    written and closed without error. The temporary file stays locked while its writer lives, so
    that the next save of the same target can tell the temporary files of saves that were killed
    (no lock) from those still being written, and removes the former. */
class AtomicFileWriter
{
public:
    explicit AtomicFileWriter(const std::string& target);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    /** Removes the temporary files that earlier saves of the target left beside it (killed
        before they finished), then creates this save's temporary file; false when the
        target's folder cannot take it. */
    bool create();
    /** The temporary file's path, for writers that open files by name. */
    const std::string& temporaryPath() const { return _temporary; }
    /** A binary stream on the temporary file (opened on first use). */
    std::ofstream& stream();
    /** Closes the stream and checks it (or, after a writer that wrote the temporary file by name,
        that the device lost nothing of it), and renames the temporary file over the target.
        On any failure the temporary file is removed and the target is untouched. */
    bool commit();

    /** Why this save failed, in the user's words ("no space left on the device", "permission
        denied", "the folder does not exist", "read-only file system", ...): the error of the step
        of ours that failed, or, when the content could not be written (by our stream or by a
        writer that opens the temporary file by name), what the file system answers a further
        write of the temporary file; `otherwise` when neither says why. Call it while the writer
        lives: the temporary file goes with it. */
    std::string failureReason(const std::string& otherwise = "the file could not be written");

    /** An error number of the file system in the user's words. */
    static std::string describeError(int error);

private:
    void removeAbandonedTemporaries(const std::string& folder, const std::string& prefix,
                                    const std::string& suffix) const;
    /** The error a further write at the end of the temporary file meets (the content is left as
        it was); 0 when it is taken. */
    int probeTemporary() const;
    bool folderExists() const;

    std::string _target;
    std::string _temporary;
    std::ofstream _stream;
    int _lock = -1;
    bool _committed = false;
    int _error = 0; ///< errno of the step of ours that failed
};
