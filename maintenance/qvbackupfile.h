// TQvBackupFile: writes a set of files into one backup archive, restores an archive into a folder
// and reads an archive's title, totals and file list. The archive layout is the contract with the
// backup program: an archive written by one is restored by the other.
//
// Layout (integers 32-bit signed little-endian, texts as stored bytes without terminator):
//   header   title length, title, total bytes, file count          (volume 1 only)
//   entries  name length N: 0 = end, < 0 = skipped, > 0 = N name bytes, then
//            "NEXT:DISK"nnn (the volume continues in volume nnn) or a file: its DOS date-time and
//            one data block; "FILE:LIST" is the optional file list, never restored;
//            "SERVER:DUMP" is a server database's dump (the only member of such an archive).
//   block    "QKV\0", then chunks: length n > 0 = one zlib stream inflating to at most 16,384
//            bytes, n < 0 = -n stored bytes, n = 0 = end of block. Readers also accept the legacy
//            "WQZ\0" block (total, then length-prefixed sub-blocks of the LZRW1-KH method).
//
// Every chunk is an independent zlib stream, so chunks are compressed and inflated on all cores
// while the archive bytes stay those one core writes. An archive is written under a temporary
// name and takes its own name only when complete: a failed or stopped backup leaves no partial
// archive and keeps an older one of the same name. Every volume is readable by its owner only.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

class QFile;
class QIODevice;

// Bytes stored under a gathered file's name in place of the file's own: a database snapshot read
// while the archive is written. Read once from start to end, on the archive's reading thread.
class TBackupSource {
  public:
    virtual ~TBackupSource() = default;
    virtual std::int64_t Size() const = 0;
    // Fills up to max bytes, fewer only at the end; 0 at the end, -1 on a failure.
    virtual std::int64_t Read(char* data, std::int64_t max) = 0;
};

enum TBackupMode { bmAll, bmIncremental };
enum TCompressionLevel { clFastest, clNone, clDefault, clMax };
enum TRestoreMode { rmAll, rmNoOverwrite, rmNewer, rmExisting, rmExistingNewer };

// A failure the component passes to its caller instead of an error code: an unreadable header or
// a damaged block.
class EBackupError : public std::runtime_error {
  public:
    explicit EBackupError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& Message() const { return message_; }

  private:
    QString message_;
};

class TQvBackupFile {
  public:
    static constexpr int kChunkSize = 16384;
    // Error codes of the component and their texts.
    enum {
        errReadFile = 1,
        errOverwrite,
        errOpenArchive,
        errWriteArchive,
        errFormat,
        errCompress,
        errFileList,
        errServer
    };
    // The member that holds a server database's dump instead of the database files.
    static QString ServerDumpMember() { return QStringLiteral("SERVER:DUMP"); }
    static QString ErrorText(int code);

    TQvBackupFile();
    ~TQvBackupFile();
    TQvBackupFile(const TQvBackupFile&) = delete;
    TQvBackupFile& operator=(const TQvBackupFile&) = delete;

    // --- properties
    QString Version() const { return QStringLiteral("3.10"); }
    void SetVersion(const QString&) {}
    QString BackupTitle;
    TBackupMode BackupMode() const { return backupMode_; }
    void SetBackupMode(TBackupMode mode);
    TCompressionLevel CompressionLevel = clFastest;
    TRestoreMode RestoreMode = rmAll;
    std::int32_t MaxSize = 0;  // volume size limit in bytes; 0 = one volume
    bool SetArchiveFlag = false;
    bool RestoreFullPath = false;
    bool SaveFileID = false;
    // Threads that compress and inflate chunks; 0 = every core.
    int Threads = 0;

    std::function<void(TQvBackupFile*, const QString& fileName, int percent, bool& cont)>
        OnProgress;
    std::function<void(TQvBackupFile*, std::uint16_t diskId, bool& cont)> OnNeedDisk;
    std::function<void(TQvBackupFile*, QString& fileName, std::int32_t fa, bool& doRestore)>
        OnRestoreFile;
    std::function<void(TQvBackupFile*, int error, const QString& text)> OnError;

    // The file read in place of a gathered one (stored under the gathered name): a consistent
    // snapshot of a database that others keep writing. Sizes and the list come from the substitute,
    // the date-time from the named file.
    QHash<QString, QString> SourceSubstitutes;
    // The same as a stream: read in place of the named file, which gives only the date-time.
    QHash<QString, std::shared_ptr<TBackupSource>> SourceStreams;
    // Files left out of a backup whatever the file patterns say (a live database's journals).
    QSet<QString> ExcludedFiles;

    QIODevice* BackupStream = nullptr;  // used for the archive name ":STREAM"; not owned
    QIODevice* RestoreStream = nullptr;

    // --- operations
    bool Backup(const QStringList& fileSpecs, const QString& archiveName);
    // Backup of members that are no files of a folder: each stored name is read from the file
    // SourceSubstitutes gives for it.
    bool BackupMembers(const QStringList& storedNames, const QString& archiveName);
    bool Restore(const QString& archiveName, const QString& targetDir);
    void ReadArchiveInfo(const QString& archiveName, QStringList* fileList, QString& title);
    // The name of the first member after the file list (what kind of archive this is); empty for
    // a missing or damaged archive, or one whose first member lies on another volume.
    QString FirstMemberName(const QString& archiveName);
    void Stop() { continue_ = false; }

    bool Busy() const { return busy_; }
    std::int32_t TotalBytes() const { return totalBytes_; }
    std::int32_t FileCount() const { return fileCount_; }
    int FilesDone() const { return filesDone_; }
    int ErrorCode() const { return error_; }
    // Shows an error of the caller's own as the component shows its own: OnError, else the box.
    void ReportError(int code, const QString& detail);

    // The box shown for an error when OnError is unassigned; the forms' library installs it, so
    // the component itself needs no window system.
    static void SetDefaultErrorBox(std::function<void(const QString& text)> box);
    // The box that asks for a volume not found beside the archive while reading, when
    // OnNeedDisk is unassigned: true for OK, false for Cancel; folder, when the user points to
    // one, is where that volume and the next ones are looked for. Writing keeps the volumes
    // side by side and asks nothing.
    static void SetDefaultDiskBox(std::function<bool(int disk, QString& folder)> box);
    // The box's text for a volume number.
    static QString DiskPromptText(int disk);

    // --- helpers shared with the forms and the tests
    // The DOS packed date-time (date in the high word) of a file's modification time; 0 when the
    // file is missing.
    static std::uint32_t FileDosDateTime(const QString& path);
    static QDateTime DosToDateTime(std::uint32_t dos);
    static std::uint32_t DateTimeToDos(const QDateTime& dt);
    // The path of volume k (2, 3, ...): the extension replaced by the three digits.
    static QString VolumeName(const QString& archiveName, int volume);

  private:
    class Writer;
    class Reader;
    struct Source;
    friend class Writer;
    friend class Reader;

    int level() const;
    int threadCount() const;
    void fail(int code);
    void report();
    void progress(const QString& file, std::int64_t done, bool finished = false);
    bool gather(const QStringList& specs, const QString& archiveName, QStringList& files);
    bool backupFiles(const QStringList& files, const QString& archiveName);
    QString sourceOf(const QString& stored) const {
        return SourceSubstitutes.value(stored, stored);
    }
    std::uint32_t dateOf(const QString& stored) const;
    bool writeFile(Writer& w, const QString& storedName);
    template <typename Read, typename Work, typename Take>
    bool pipeline(int threads, Read read, Work work, Take take);
    bool writeBlock(Writer& w, Source& src);
    bool restoreEntries(Reader& r, const QString& targetDir);
    QString outputPath(const QString& stored, const QString& targetDir, bool& refused) const;

    TBackupMode backupMode_ = bmAll;
    bool busy_ = false;
    bool continue_ = true;
    int error_ = 0;
    std::int32_t totalBytes_ = 0;
    std::int32_t fileCount_ = 0;
    int filesDone_ = 0;
    std::int64_t progressTotal_ = 0;  // 64-bit: the header's total may not hold the real one
    std::int64_t processed_ = 0;
};
