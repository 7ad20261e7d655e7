#pragma once
// Files the operator names (an export over an older one): the new content is written to a
// temporary file beside the target and takes the target's name only once complete, so a failed
// export keeps the old file and never leaves half a file behind.
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QTemporaryFile;

namespace qj::office {

/// Gives a file the permissions any new file of this user gets (0666 less the umask). Exports
/// are written through temporary files, which are owner-only; the finished file is shared as
/// the user's other files are, so whoever may read those can open an export too.
void giveNewFilePermissions(const QString &path);

/// The new content of one target, written under a hidden temporary name in the target's own
/// folder (so that the rename stays on one disk), ending in tempSuffix. commit() gives it the
/// target's permissions and renames it over the target in one step; one never committed is
/// removed. Throws OfficeError when the temporary file cannot be made or renamed.
class ReplacementFile {
public:
    explicit ReplacementFile(const QString &target, const QString &tempSuffix = QStringLiteral(".part"));
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile &) = delete;
    ReplacementFile &operator=(const ReplacementFile &) = delete;
    QString path() const;
    void commit();

private:
    QString m_target;
    std::unique_ptr<QTemporaryFile> m_temp;
};

/// One file of a replacement: the target and how to fill it (write gets the temporary path,
/// which ends in tempSuffix, e.g. ".dbf" for a writer that insists on it).
struct FileReplacement {
    QString target;
    std::function<void(const QString &tempPath)> write;
    QString tempSuffix = QStringLiteral(".part");
};

/// Fills every temporary file, then renames each over its target (in the order given). An
/// exception from a writer, or a temporary file that cannot be made, removes the temporary files
/// and leaves every target as it was; a rename that fails leaves the targets renamed before it.
/// Throws OfficeError (or what the writer threw).
void replaceFiles(const std::vector<FileReplacement> &files);
inline void replaceFile(const QString &target, const std::function<void(const QString &tempPath)> &write,
                        const QString &tempSuffix = QStringLiteral(".part"))
{
    replaceFiles({{target, write, tempSuffix}});
}

} // namespace qj::office
