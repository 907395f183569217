// The backup archive: gathering, writing with volumes, restoring in the five modes, reading the
// header and the file list, and the legacy block decoder.
#include "maintenance/qvbackupfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/text/big5.h"

namespace {

const QByteArray kQkv("QKV\0", 4);
const QByteArray kWqz("WQZ\0", 4);
const QByteArray kNextDisk("NEXT:DISK");
const QByteArray kFileList("FILE:LIST");
// Limits of what a reader accepts; anything larger is a damaged archive, not a reason to allocate.
constexpr int kMaxName = 4096;
constexpr int kMaxTitle = 65536;
constexpr int kMaxChunk = 65536;
constexpr int kMaxLegacyOut = 65536;
constexpr qint64 kMaxFileList = 64 * 1024 * 1024;
// A volume is full when fewer bytes than a chunk and its length (with some room) are left.
constexpr int kVolumeReserve = TQvBackupFile::kChunkSize + 100;

std::function<void(const QString&)>& defaultErrorBox() {
    static std::function<void(const QString&)> box;
    return box;
}

std::function<bool(int, QString&)>& defaultDiskBox() {
    static std::function<bool(int, QString&)> box;
    return box;
}

QString formatText() { return TQvBackupFile::ErrorText(TQvBackupFile::errFormat); }

// LZRW1-KH: a flag byte (0x80 = the rest stored unchanged), then 16-bit control words, each bit
// (high first) choosing a literal byte or a copy item of 12-bit offset and 4-bit length; offset 0
// is a run of one byte. Returns false for input that would read or write out of bounds.
bool decodeLzrw1kh(const QByteArray& in, QByteArray& out) {
    out.clear();
    const auto* s = reinterpret_cast<const unsigned char*>(in.constData());
    const int n = static_cast<int>(in.size());
    if (n == 0) return true;
    if (s[0] == 0x80) {
        out = in.mid(1);
        return out.size() <= kMaxLegacyOut;
    }
    if (n < 3) return false;
    std::vector<unsigned char> d;
    d.reserve(32768);
    int x = 3;
    unsigned command = (unsigned(s[1]) << 8) | s[2];
    int bit = 16;
    while (x < n) {
        if (bit == 0) {
            if (x + 1 >= n) return false;
            command = (unsigned(s[x]) << 8) | s[x + 1];
            bit = 16;
            x += 2;
            if (x >= n) break;
        }
        if ((command & 0x8000) == 0) {
            d.push_back(s[x++]);
        } else {
            if (x + 1 >= n) return false;
            const int pos = (int(s[x]) << 4) | (s[x + 1] >> 4);
            if (pos == 0) {
                if (x + 3 >= n) return false;
                const int size = ((int(s[x + 1]) << 8) | s[x + 2]) + 16;
                d.insert(d.end(), size_t(size), s[x + 3]);
                x += 4;
            } else {
                const int size = (s[x + 1] & 0x0F) + 3;
                if (pos > int(d.size())) return false;
                for (int k = 0; k < size; ++k) d.push_back(d[d.size() - size_t(pos)]);
                x += 2;
            }
        }
        if (d.size() > size_t(kMaxLegacyOut)) return false;
        command = (command << 1) & 0xFFFF;
        --bit;
    }
    out = QByteArray(reinterpret_cast<const char*>(d.data()), qsizetype(d.size()));
    return true;
}

void pumpEvents() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

QByteArray le32(std::int32_t v) {
    QByteArray b(4, '\0');
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) b[i] = char((u >> (8 * i)) & 0xFF);
    return b;
}

}  // namespace

namespace {

// One chunk on its way through the pipeline: the file bytes and the stored form (length and
// bytes).
struct Chunk {
    QByteArray raw;
    QByteArray packed;
    std::int32_t length = 0;  // > 0 compressed, < 0 stored
    bool failed = false;
};

// Progress is told after this many chunks: a window keeps up without paying per chunk.
constexpr int kProgressEvery = 8;

// Writes all of data at offset; false on a failure.
bool writeAt(int fd, const char* data, qsizetype size, std::int64_t offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(size), off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

// Per-thread compressors and decompressors, reset between chunks: a reset stream starts like a
// new one, so each chunk still is an independent zlib stream.
struct ZStreams {
    std::vector<z_stream> deflaters, inflaters;
    std::vector<bool> deflateReady, inflateReady;
    int level = Z_DEFAULT_COMPRESSION;
    explicit ZStreams(int threads, int lvl)
        : deflaters(size_t(threads)),
          inflaters(size_t(threads)),
          deflateReady(size_t(threads)),
          inflateReady(size_t(threads)),
          level(lvl) {}
    ~ZStreams() {
        for (size_t i = 0; i < deflaters.size(); ++i) {
            if (deflateReady[i]) deflateEnd(&deflaters[i]);
            if (inflateReady[i]) inflateEnd(&inflaters[i]);
        }
    }
    // A worker's stream is made on its first chunk and reset for each later one; it reads all
    // of `in` into `out`, sized to a chunk. False when zlib refuses.
    template <typename Init, typename Reset>
    static bool prepare(z_stream& z, std::vector<bool>::reference ready, Init init, Reset reset,
                        QByteArray& in, QByteArray& out) {
        if (!ready) {
            z = {};
            if (init(&z) != Z_OK) return false;
            ready = true;
        } else if (reset(&z) != Z_OK) {
            return false;
        }
        out.resize(TQvBackupFile::kChunkSize);
        z.next_in = reinterpret_cast<Bytef*>(in.data());
        z.avail_in = uInt(in.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        return true;
    }
    void compress(Chunk& c, int worker) {
        z_stream& z = deflaters[size_t(worker)];
        if (!prepare(
                z, deflateReady[size_t(worker)],
                [this](z_stream* s) { return deflateInit(s, level); }, deflateReset, c.raw,
                c.packed)) {
            c.failed = true;
            return;
        }
        const int rc = deflate(&z, Z_FINISH);
        if (rc == Z_STREAM_END) {
            c.packed.resize(qsizetype(z.total_out));
            c.length = std::int32_t(c.packed.size());
        } else if (rc == Z_OK || rc == Z_BUF_ERROR) {
            // The compressed form does not fit in a chunk: store the bytes as they are.
            c.packed = c.raw;
            c.length = -std::int32_t(c.raw.size());
        } else {
            c.failed = true;
        }
    }
    void inflateChunk(Chunk& c, int worker) {
        z_stream& z = inflaters[size_t(worker)];
        if (!prepare(
                z, inflateReady[size_t(worker)], [](z_stream* s) { return inflateInit(s); },
                inflateReset, c.packed, c.raw)) {
            c.failed = true;
            return;
        }
        const int rc = inflate(&z, Z_FINISH);
        if (rc != Z_STREAM_END) {
            c.failed = true;
            return;
        }
        c.raw.resize(qsizetype(z.total_out));
    }
};

}  // namespace

// An archive's device: the caller's stream for the name ":STREAM", else the named volume file,
// a file of type F (written whole or not at all, or read).
template <class F>
class ArchiveDevice {
  protected:
    ArchiveDevice(TQvBackupFile& owner, const QString& name) : owner_(owner), name_(name) {}
    bool openArchive(QIODevice* stream, QIODevice::OpenMode streamMode,
                     QIODevice::OpenMode fileMode) {
        if (name_ == QStringLiteral(":STREAM")) {
            dev_ = stream;
            return dev_ && (dev_->isOpen() || dev_->open(streamMode));
        }
        return openVolume(name_, fileMode);
    }
    bool openVolume(const QString& path, QIODevice::OpenMode mode) {
        file_ = std::make_unique<F>(path);
        if (!file_->open(mode)) {
            file_.reset();
            return false;
        }
        dev_ = file_.get();
        return true;
    }

    TQvBackupFile& owner_;
    QString name_;
    std::unique_ptr<F> file_;
    QIODevice* dev_ = nullptr;
};

// --- the archive being written, volume after volume
class TQvBackupFile::Writer : ArchiveDevice<QSaveFile> {
  public:
    Writer(TQvBackupFile& owner, const QString& name) : ArchiveDevice(owner, name) {}
    bool open() {
        return openArchive(owner_.BackupStream, QIODevice::WriteOnly, kWriteMode) && ownerOnly();
    }
    bool put(const QByteArray& b) { return dev_ && dev_->write(b) == b.size(); }
    bool put32(std::int32_t v) { return put(le32(v)); }
    qint64 pos() const { return dev_ ? dev_->pos() : 0; }
    int volume() const { return volume_; }
    bool spanning() const { return file_ != nullptr && owner_.MaxSize != 0; }
    bool volumeFull() const {
        return spanning() && pos() >= qint64(owner_.MaxSize) - kVolumeReserve;
    }
    // Ends the volume with its "NEXT:DISK" entry and opens the next one; false when a disk is
    // refused (no error) or the next volume cannot be made (error 4).
    bool nextVolume() {
        ++volume_;
        const QByteArray entry =
            kNextDisk + QByteArray::number(volume_ % 1000).rightJustified(3, '0');
        if (!put32(std::int32_t(entry.size())) || !put(entry) || !finish(true)) {
            owner_.fail(errWriteArchive);
            return false;
        }
        bool cont = owner_.continue_;
        if (owner_.OnNeedDisk) owner_.OnNeedDisk(&owner_, std::uint16_t(volume_), cont);
        if (!cont) {
            owner_.continue_ = false;
            return false;
        }
        if (!openVolume(VolumeName(name_, volume_), kWriteMode) || !ownerOnly()) {
            owner_.fail(errWriteArchive);
            return false;
        }
        return true;
    }
    // Ends the volume: a kept one takes its name (a volume before it already has), any other is
    // discarded and the name keeps what it had.
    bool finish(bool keep) {
        if (!file_) return true;
        bool ok = false;
        if (keep)
            ok = file_->commit();
        else
            file_->cancelWriting();
        file_.reset();
        dev_ = nullptr;
        return ok;
    }
    ~Writer() { finish(false); }

  private:
    // An archive holds the whole company: each volume is readable by its owner only, whatever
    // the umask or the file it replaces allowed, from before its first byte.
    bool ownerOnly() {
        return !file_ || file_->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    static constexpr QIODevice::OpenMode kWriteMode = QIODevice::WriteOnly | QIODevice::Truncate;
    int volume_ = 1;
};

// --- the archive being read; every short read raises (a truncated volume).
class TQvBackupFile::Reader : ArchiveDevice<QFile> {
  public:
    Reader(TQvBackupFile& owner, const QString& name) : ArchiveDevice(owner, name) {}
    bool open() {
        return openArchive(owner_.RestoreStream, QIODevice::ReadOnly, QIODevice::ReadOnly);
    }
    QByteArray take(qint64 n) {
        if (n < 0 || !dev_) throw EBackupError(formatText());
        QByteArray b = dev_->read(n);
        if (b.size() != n) throw EBackupError(formatText());
        return b;
    }
    std::int32_t take32() {
        const QByteArray b = take(4);
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= std::uint32_t(static_cast<unsigned char>(b[i])) << (8 * i);
        return static_cast<std::int32_t>(u);
    }
    void skip(qint64 n) {
        if (n < 0 || !dev_) throw EBackupError(formatText());
        if (dev_->isSequential()) {
            take(n);
            return;
        }
        if (dev_->pos() + n > dev_->size()) throw EBackupError(formatText());
        dev_->seek(dev_->pos() + n);
    }
    // Opens volume disk, asking for it while it is missing; false when none comes.
    bool nextVolume(int disk) {
        if (!file_) {
            owner_.fail(errOpenArchive);
            return false;
        }
        file_.reset();
        dev_ = nullptr;
        QString path = VolumeName(name_, disk);
        if (!owner_.OnNeedDisk) {
            // The volumes are written side by side; one that is not there (moved, or on another
            // medium) is asked for by the box, which may point to the folder that holds it.
            const QString fileName = QFileInfo(path).fileName();
            if (!folder_.isEmpty() && !QFileInfo::exists(path))
                path = QDir(folder_).filePath(fileName);
            while (!QFileInfo::exists(path)) {
                if (!defaultDiskBox()) {
                    owner_.fail(errOpenArchive);
                    return false;
                }
                QString folder;
                if (!defaultDiskBox()(disk, folder)) {
                    owner_.continue_ = false;
                    return false;
                }
                if (!folder.isEmpty()) {
                    folder_ = folder;
                    path = QDir(folder_).filePath(fileName);
                }
            }
        } else {
            // Asked for every volume, present or not: the handler may refuse one (a wrong disk,
            // the user stopping), and asked again while the volume is missing.
            do {
                bool cont = true;
                owner_.OnNeedDisk(&owner_, std::uint16_t(disk), cont);
                if (!cont) owner_.continue_ = false;
            } while (!QFileInfo::exists(path) && owner_.continue_);
        }
        if (!owner_.continue_) return false;
        if (!openVolume(path, QIODevice::ReadOnly)) {
            owner_.fail(errOpenArchive);
            return false;
        }
        return true;
    }

  private:
    QString folder_;  // where the user last pointed the volumes to be
};

// --- the component

QString TQvBackupFile::ErrorText(int code) {
    switch (code) {
        case errReadFile:
            return QStringLiteral("無法讀取檔案");
        case errOverwrite:
            return QStringLiteral("覆寫檔案失敗");
        case errOpenArchive:
            return QStringLiteral("無法讀取檔案記錄檔");
        case errWriteArchive:
            return QStringLiteral("無法寫入檔案記錄檔");
        case errFormat:
            return QStringLiteral("不正確的檔案記錄形式");
        case errCompress:
            return QStringLiteral("壓縮時發生錯誤");
        case errFileList:
            return QStringLiteral("無法建立暫存檔去儲存檔案代碼(IDs)");
        case errServer:
            return QStringLiteral("資料庫伺服器的備份或回存發生錯誤");
    }
    return {};
}

TQvBackupFile::TQvBackupFile() = default;
TQvBackupFile::~TQvBackupFile() = default;

void TQvBackupFile::SetDefaultErrorBox(std::function<void(const QString&)> box) {
    defaultErrorBox() = std::move(box);
}

void TQvBackupFile::SetDefaultDiskBox(std::function<bool(int disk, QString& folder)> box) {
    defaultDiskBox() = std::move(box);
}

QString TQvBackupFile::DiskPromptText(int disk) {
    return QStringLiteral("請放置磁片 %1 ，完成後按「確定」按鈕繼續安裝").arg(disk);
}

void TQvBackupFile::SetBackupMode(TBackupMode mode) {
    backupMode_ = mode;
    if (mode == bmIncremental) SetArchiveFlag = true;
}

int TQvBackupFile::level() const {
    switch (CompressionLevel) {
        case clFastest:
            return 1;
        case clNone:
            return 0;
        case clDefault:
            return Z_DEFAULT_COMPRESSION;
        case clMax:
            return 9;
    }
    return 1;
}

int TQvBackupFile::threadCount() const {
    const int cores = std::max(1, int(std::thread::hardware_concurrency()));
    return Threads > 0 ? Threads : cores;
}

void TQvBackupFile::fail(int code) {
    if (error_ == 0) error_ = code;
    continue_ = false;
}

void TQvBackupFile::report() {
    if (error_ == 0) return;
    if (OnError)
        OnError(this, error_, ErrorText(error_));
    else if (defaultErrorBox())
        defaultErrorBox()(ErrorText(error_));
}

void TQvBackupFile::ReportError(int code, const QString& detail) {
    const QString text =
        detail.isEmpty() ? ErrorText(code) : ErrorText(code) + QStringLiteral("\r\n") + detail;
    if (OnError)
        OnError(this, code, text);
    else if (defaultErrorBox())
        defaultErrorBox()(text);
}

// Percent in 64-bit arithmetic, so totals past 21 MB never overflow, and clamped: the header's
// total may be smaller than the bytes of a damaged archive.
void TQvBackupFile::progress(const QString& file, std::int64_t done, bool finished) {
    if (!OnProgress) return;
    int percent = finished ? 100 : 0;
    if (progressTotal_ > 0 && !finished)
        percent = int(std::clamp<std::int64_t>(done * 100 / progressTotal_, 0, 100));
    bool cont = continue_;
    OnProgress(this, file, percent, cont);
    if (!cont) continue_ = false;
}

std::uint32_t TQvBackupFile::DateTimeToDos(const QDateTime& dt) {
    const QDateTime local = dt.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    const int year = std::clamp(d.year(), 1980, 2107);
    const std::uint32_t date = std::uint32_t(((year - 1980) << 9) | (d.month() << 5) | d.day());
    const std::uint32_t time =
        std::uint32_t((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
    return (date << 16) | time;
}

QDateTime TQvBackupFile::DosToDateTime(std::uint32_t dos) {
    const int date = int(dos >> 16), time = int(dos & 0xFFFF);
    const QDate d(1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F);
    const QTime t((time >> 11) & 0x1F, (time >> 5) & 0x3F, (time & 0x1F) * 2);
    if (!d.isValid() || !t.isValid()) return {};
    return QDateTime(d, t);
}

std::uint32_t TQvBackupFile::FileDosDateTime(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return 0;
    return DateTimeToDos(info.lastModified());
}

QString TQvBackupFile::VolumeName(const QString& archiveName, int volume) {
    const QFileInfo info(archiveName);
    const QString digits = QString::number(volume % 1000).rightJustified(3, QLatin1Char('0'));
    const QString suffix = info.suffix();
    QString base = archiveName;
    if (!suffix.isEmpty()) base.chop(suffix.size() + 1);
    return base + QLatin1Char('.') + digits;
}

// --- backup

struct TQvBackupFile::Source {
    std::function<std::int64_t(char*, std::int64_t)> read;  // as TBackupSource::Read
    QString name;                                           // reported to OnProgress
    // The bytes a stream promised (-1: a file's, whatever it holds): one that gives other than
    // that, read before or cut short, would leave a different database in the archive.
    std::int64_t size = -1;
};

bool TQvBackupFile::gather(const QStringList& specs, const QString& archiveName,
                           QStringList& files) {
    QSet<QString> seen;
    const QString archive = QFileInfo(archiveName).absoluteFilePath();
    std::function<void(const QString&, const QString&, bool)> walk =
        [&](const QString& folder, const QString& mask, bool sub) {
            const QFileInfoList entries = QDir(folder).entryInfoList(
                {mask}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                QDir::Name);
            for (const QFileInfo& e : entries) {
                if (e.isDir()) {
                    if (sub && !e.isSymLink()) walk(e.absoluteFilePath(), mask, sub);
                    continue;
                }
                if (!e.isFile()) continue;
                // Paths are stored as the system spells them: no case folding on Linux.
                const QString path = e.absoluteFilePath();
                if (seen.contains(path) || path == archive || ExcludedFiles.contains(path))
                    continue;
                seen.insert(path);
                files << path;
            }
        };
    for (const QString& spec : specs) {
        // "/s" after the mask (separated by a space: "/" also separates the folders of a path)
        // searches subfolders; anything after it is ignored.
        QString path = spec;
        bool sub = false;
        const int flag = spec.indexOf(QStringLiteral(" /s"), 0, Qt::CaseInsensitive);
        if (flag >= 0) {
            sub = true;
            path = spec.left(flag);
        }
        path = path.trimmed();
        if (path.isEmpty()) continue;
        const QFileInfo info(path);
        QString mask = info.fileName();
        if (mask.isEmpty() || mask == QStringLiteral("*.*")) mask = QStringLiteral("*");
        walk(info.absolutePath(), mask, sub);
    }
    return true;
}

// A member named after no file (a server's dump) carries the date-time of what it was read from.
std::uint32_t TQvBackupFile::dateOf(const QString& stored) const {
    return QFileInfo::exists(stored) ? FileDosDateTime(stored) : FileDosDateTime(sourceOf(stored));
}

bool TQvBackupFile::Backup(const QStringList& fileSpecs, const QString& archiveName) {
    QStringList files;
    gather(fileSpecs, archiveName, files);
    // The archive attribute has no counterpart here: an incremental backup takes every file.
    return backupFiles(files, archiveName);
}

bool TQvBackupFile::BackupMembers(const QStringList& storedNames, const QString& archiveName) {
    return backupFiles(storedNames, archiveName);
}

bool TQvBackupFile::backupFiles(const QStringList& files, const QString& archiveName) {
    error_ = 0;
    busy_ = true;
    continue_ = true;
    processed_ = 0;
    filesDone_ = 0;
    progressTotal_ = 0;
    progress(QString(), 0);
    // The size of what is stored under a name; -1 when there is nothing to store.
    auto sizeOf = [&](const QString& path) -> std::int64_t {
        if (const auto stream = SourceStreams.value(path)) return stream->Size();
        const QFileInfo info(sourceOf(path));
        return info.exists() ? info.size() : -1;
    };
    std::int64_t total = 0;
    QStringList present;
    QList<std::int64_t> sizes;
    for (const QString& f : files) {
        const std::int64_t size = sizeOf(f);
        if (size < 0) continue;
        total += size;
        present << f;
        sizes << size;
    }
    QByteArray fileList;
    if (SaveFileID) {
        for (qsizetype i = 0; i < present.size(); ++i)
            fileList += QFile::encodeName(present[i]) + '\t' +
                        QByteArray::number(dateOf(present[i])) + '=' +
                        QByteArray::number(sizes[i]) + "\r\n";
        total += fileList.size();
    }
    progressTotal_ = total;
    // The header holds 32 bits; the progress keeps the real total.
    totalBytes_ = std::int32_t(std::min<std::int64_t>(total, INT32_MAX));
    fileCount_ = std::int32_t(files.size());

    bool result = false;
    {
        Writer w(*this, archiveName);
        const QByteArray title = big5::encode(BackupTitle);
        if (!w.open() || !w.put32(std::int32_t(title.size())) || !w.put(title) ||
            !w.put32(totalBytes_) || !w.put32(fileCount_)) {
            fail(errWriteArchive);
        }
        if (continue_ && SaveFileID) {
            QBuffer buffer(&fileList);
            buffer.open(QIODevice::ReadOnly);
            if (!w.put32(std::int32_t(kFileList.size())) || !w.put(kFileList) ||
                !w.put32(std::int32_t(DateTimeToDos(QDateTime::currentDateTime())))) {
                fail(errWriteArchive);
            } else {
                Source src{[&buffer](char* data, std::int64_t max) {
                               return std::int64_t(buffer.read(data, max));
                           },
                           QString()};
                writeBlock(w, src);
            }
        }
        for (const QString& f : present) {
            if (!continue_) break;
            if (!SourceStreams.contains(f) && !QFileInfo::exists(sourceOf(f))) continue;
            if (writeFile(w, f)) ++filesDone_;
        }
        if (continue_) {
            if (w.put32(0))
                result = true;
            else
                fail(errWriteArchive);
        }
        if (!w.finish(result) && result) {
            result = false;
            fail(errWriteArchive);
        }
    }
    progress(QString(), progressTotal_, true);
    busy_ = false;
    report();
    return result && error_ == 0;
}

bool TQvBackupFile::writeFile(Writer& w, const QString& storedName) {
    Source src{{}, storedName};
    QFile in(sourceOf(storedName));
    if (const auto stream = SourceStreams.value(storedName)) {
        src.read = [stream](char* data, std::int64_t max) { return stream->Read(data, max); };
        src.size = stream->Size();
    } else if (in.open(QIODevice::ReadOnly)) {
        src.read = [&in](char* data, std::int64_t max) {
            std::int64_t got = 0;
            while (got < max) {
                const qint64 n = in.read(data + got, max - got);
                if (n < 0) return std::int64_t(-1);
                if (n == 0) break;
                got += n;
            }
            return got;
        };
    } else {
        fail(errReadFile);
        return false;
    }
    const QByteArray name = QFile::encodeName(storedName);
    if (!w.put32(std::int32_t(name.size())) || !w.put(name) ||
        !w.put32(std::int32_t(dateOf(storedName)))) {
        fail(errReadFile);
        return false;
    }
    return writeBlock(w, src);
}

// Chunks in reading order through three stages: `read` fills one after another on a thread of
// its own, the workers `work` on them in any order, and this thread hands them to `take` in
// reading order; no stage waits for a whole batch of another. Ends when `read` has no more
// (false) or continue_ drops; false when `take` gave up (false). What `read` raises is raised
// here once the threads are done.
template <typename Read, typename Work, typename Take>
bool TQvBackupFile::pipeline(int threads, Read read, Work work, Take take) {
    if (threads <= 1) {
        Chunk c;
        while (continue_) {
            c.failed = false;
            if (!read(c)) break;
            work(c, 0);
            if (!take(c)) return false;
        }
        return true;
    }
    // A ring of chunks: a slot is free (0), read (1) or worked (2); the reader refills a slot
    // only after it was taken, so slot k % depth holds chunk k from reading to taking. Deep
    // enough that the workers go on while the reader or this thread waits for a core.
    const std::uint64_t depth = std::uint64_t(threads) * 16;
    std::vector<Chunk> ring(depth);
    std::vector<char> state(depth, 0);
    std::mutex m;
    std::condition_variable canRead, canWork, canTake;  // each wakes only its own stage
    std::uint64_t readSeq = 0, workSeq = 0;
    bool readEnd = false, stop = false;
    std::exception_ptr readError;

    std::thread reader([&] {
        try {
            for (;;) {
                Chunk* c = nullptr;
                std::uint64_t k = 0;
                {
                    std::unique_lock lock(m);
                    canRead.wait(lock, [&] { return stop || state[readSeq % depth] == 0; });
                    if (stop) break;
                    k = readSeq;
                    c = &ring[k % depth];
                }
                c->failed = false;
                if (!read(*c)) break;
                {
                    std::lock_guard lock(m);
                    state[k % depth] = 1;
                    ++readSeq;
                }
                canWork.notify_one();
            }
        } catch (...) {
            readError = std::current_exception();
        }
        {
            std::lock_guard lock(m);
            readEnd = true;
        }
        canWork.notify_all();
        canTake.notify_one();
    });
    std::vector<std::thread> workers;
    for (int w = 0; w < threads; ++w)
        workers.emplace_back([&, w] {
            for (;;) {
                std::uint64_t k = 0;
                {
                    std::unique_lock lock(m);
                    canWork.wait(lock, [&] { return stop || workSeq < readSeq || readEnd; });
                    if (stop || workSeq == readSeq) return;
                    k = workSeq++;
                }
                work(ring[k % depth], w);
                {
                    std::lock_guard lock(m);
                    state[k % depth] = 2;
                }
                canTake.notify_one();
            }
        });

    bool result = true;
    for (std::uint64_t next = 0; continue_; ++next) {
        Chunk* c = nullptr;
        {
            std::unique_lock lock(m);
            canTake.wait(lock,
                         [&] { return state[next % depth] == 2 || (readEnd && next == readSeq); });
            if (state[next % depth] != 2) break;
            c = &ring[next % depth];
        }
        const bool taken = take(*c);
        {
            std::lock_guard lock(m);
            state[next % depth] = 0;
        }
        canRead.notify_one();
        if (!taken) {
            result = false;
            break;
        }
    }
    {
        std::lock_guard lock(m);
        stop = true;
    }
    canRead.notify_all();
    canWork.notify_all();
    reader.join();
    for (auto& t : workers) t.join();
    if (readError) std::rethrow_exception(readError);
    return result;
}

bool TQvBackupFile::writeBlock(Writer& w, Source& src) {
    if (!w.put(kQkv)) {
        fail(errWriteArchive);
        return false;
    }
    const int threads = threadCount();
    ZStreams z(threads, level());
    bool readFailed = false;
    std::int64_t readBytes = 0;
    bool chunkInVolume = false;  // the block has written a chunk into the current volume
    int unreported = 0;
    const bool written = pipeline(
        threads,
        [&](Chunk& c) {
            c.raw.resize(kChunkSize);
            const std::int64_t got = src.read(c.raw.data(), kChunkSize);
            if (got <= 0) {
                readFailed = got < 0;
                return false;
            }
            c.raw.resize(qsizetype(got));
            readBytes += got;
            return true;
        },
        [&z](Chunk& c, int worker) { z.compress(c, worker); },
        [&](Chunk& c) {
            if (c.failed) {
                fail(errCompress);
                return true;
            }
            // A fresh volume always takes a chunk, or a volume size below the reserve would
            // make volume after volume without ever writing one.
            if (w.volumeFull() && chunkInVolume) {
                if (!w.put32(0)) {
                    fail(errWriteArchive);
                    return false;
                }
                if (!w.nextVolume()) return false;
                if (!w.put(kQkv)) {
                    fail(errWriteArchive);
                    return false;
                }
                chunkInVolume = false;
            }
            if (!w.put32(c.length) || !w.put(c.packed)) {
                fail(errWriteArchive);
                return false;
            }
            chunkInVolume = true;
            processed_ += c.raw.size();
            if (++unreported == kProgressEvery) {
                unreported = 0;
                pumpEvents();
                progress(src.name, processed_);
            }
            return true;
        });
    if (!written) return false;
    if (unreported > 0 && continue_) {
        pumpEvents();
        progress(src.name, processed_);
    }
    // A source that cannot be read to its end is a read fault, not the archive's.
    if (readFailed || (continue_ && src.size >= 0 && readBytes != src.size)) {
        fail(errReadFile);
        return false;
    }
    if (!continue_) return false;
    if (!w.put32(0)) {
        fail(errWriteArchive);
        return false;
    }
    return continue_;
}

// --- restore

QString TQvBackupFile::outputPath(const QString& stored, const QString& targetDir,
                                  bool& refused) const {
    refused = false;
    QString name = stored;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // A legacy name begins with its drive ("c:"); it is not part of any folder here.
    if (!parts.isEmpty() && parts.first().size() == 2 && parts.first()[1] == QLatin1Char(':'))
        parts.removeFirst();
    parts.removeAll(QStringLiteral("."));
    // A NUL would end the name early for the system: a different file than the one checked.
    if (parts.isEmpty() || parts.contains(QStringLiteral("..")) || stored.contains(QChar(0))) {
        refused = true;
        return {};
    }
    if (targetDir.isEmpty()) {
        // The stored full path: only an absolute one, and never one that climbs.
        if (!stored.startsWith(QLatin1Char('/'))) {
            refused = true;
            return {};
        }
        return QLatin1Char('/') + parts.join(QLatin1Char('/'));
    }
    if (RestoreFullPath) return targetDir + parts.join(QLatin1Char('/'));
    return targetDir + parts.last();
}

bool TQvBackupFile::Restore(const QString& archiveName, const QString& targetDir) {
    if (archiveName != QStringLiteral(":STREAM") && !QFileInfo::exists(archiveName)) return false;
    QString target = targetDir;
    if (!target.isEmpty() && !target.endsWith(QLatin1Char('/'))) target += QLatin1Char('/');
    error_ = 0;
    filesDone_ = 0;
    continue_ = true;
    Reader r(*this, archiveName);
    if (!r.open()) throw EBackupError(ErrorText(errOpenArchive));
    busy_ = true;
    struct NotBusy {
        bool& busy;
        ~NotBusy() { busy = false; }
    } notBusy{busy_};
    try {
        const std::int32_t titleLength = r.take32();
        if (titleLength < 0 || titleLength > kMaxTitle)
            throw EBackupError(ErrorText(errOpenArchive));
        r.skip(titleLength);
        totalBytes_ = r.take32();
        fileCount_ = r.take32();
    } catch (const EBackupError&) {
        throw EBackupError(ErrorText(errOpenArchive));
    }
    progressTotal_ = std::max<std::int32_t>(totalBytes_, 0);
    processed_ = 0;
    restoreEntries(r, target);
    const bool result = error_ == 0 && continue_;
    progress(QString(), progressTotal_, true);
    busy_ = false;
    report();
    return result;
}

namespace {

// The file being restored, kept across a volume change; only a completely written file gets the
// archive's date-time.
struct OutputFile {
    std::unique_ptr<QFile> file;
    QString path;
    std::uint32_t dos = 0;
    std::int64_t written = 0;  // where the next chunk goes
    bool failed = false;
    void finish(bool complete) {
        if (!file) return;
        const bool ok = file->flush() && !failed;
        file->close();
        file.reset();
        if (complete && ok) {
            const QDateTime dt = TQvBackupFile::DosToDateTime(dos);
            if (dt.isValid()) {
                struct timespec times[2];
                times[0].tv_sec = times[1].tv_sec = dt.toSecsSinceEpoch();
                times[0].tv_nsec = times[1].tv_nsec = 0;
                utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
            }
        }
    }
};

}  // namespace

bool TQvBackupFile::restoreEntries(Reader& r, const QString& targetDir) {
    OutputFile out;
    QString current;
    auto decode = [&](bool writing) {
        const QByteArray marker = r.take(4);
        if (marker == kWqz) {
            std::int32_t total = r.take32();
            while (total > 0 && continue_) {
                const std::int32_t m = r.take32();
                if (m < 0 || m > kMaxChunk) throw EBackupError(formatText());
                const QByteArray data = r.take(m);
                if (writing && !out.failed) {
                    QByteArray plain;
                    if (!decodeLzrw1kh(data, plain)) {
                        out.failed = true;
                        fail(errCompress);
                    } else if (!writeAt(out.file->handle(), plain.constData(), plain.size(),
                                        out.written)) {
                        out.failed = true;
                        fail(errReadFile);
                    }
                    out.written += plain.size();
                    processed_ += plain.size();
                }
                total -= m + 4;
                pumpEvents();
                progress(current, processed_);
            }
            return;
        }
        if (marker != kQkv) throw EBackupError(formatText());
        if (!writing) {
            for (std::int32_t n = r.take32(); n != 0; n = r.take32()) {
                if (n < -kMaxChunk || n > kMaxChunk) throw EBackupError(formatText());
                r.skip(n < 0 ? -qint64(n) : n);
            }
            return;
        }
        // The workers inflate; this thread writes each chunk where the one before ended while
        // they go on. Writers of one file on every core wait for each other in the file system
        // and end up slower than one.
        const int threads = threadCount();
        ZStreams z(threads, 0);
        const int fd = out.file->handle();
        int unreported = 0;
        pipeline(
            threads,
            [&](Chunk& c) {
                const std::int32_t n = r.take32();
                if (n == 0) return false;
                if (n < -kMaxChunk || n > kMaxChunk) throw EBackupError(formatText());
                c.length = n;
                if (n > 0)
                    c.packed = r.take(n);
                else
                    c.raw = r.take(-qint64(n));
                return true;
            },
            [&z](Chunk& c, int worker) {
                if (c.length > 0) z.inflateChunk(c, worker);
            },
            [&](Chunk& c) {
                if (out.failed) return true;
                if (c.failed) {
                    out.failed = true;
                    fail(errCompress);
                } else if (!writeAt(fd, c.raw.constData(), c.raw.size(), out.written)) {
                    out.failed = true;
                    fail(errReadFile);
                } else {
                    out.written += c.raw.size();
                    processed_ += c.raw.size();
                    if (++unreported == kProgressEvery) {
                        unreported = 0;
                        pumpEvents();
                        progress(current, processed_);
                    }
                }
                return true;
            });
        if (unreported > 0 && !out.failed) {
            pumpEvents();
            progress(current, processed_);
        }
        // A stopped restore leaves the rest of the block unread: the entry loop ends with it.
    };

    while (continue_) {
        const std::int32_t n = r.take32();
        if (n == 0) break;
        if (n < 0) continue;
        if (n > kMaxName) throw EBackupError(formatText());
        const QByteArray name = r.take(n);
        if (name.startsWith(kNextDisk)) {
            bool ok = false;
            const int disk = name.mid(kNextDisk.size()).toInt(&ok);
            if (!ok || disk < 1) throw EBackupError(formatText());
            if (!r.nextVolume(disk)) break;
            decode(out.file != nullptr);
            continue;
        }
        out.finish(continue_ && error_ == 0);
        const std::uint32_t dos = std::uint32_t(r.take32());
        if (name == kFileList) {
            decode(false);
            continue;
        }
        const QString stored = QFile::decodeName(name);
        bool refused = false;
        QString path = outputPath(stored, targetDir, refused);
        if (refused) {
            // A name that would leave the target (or has no file name) is never written.
            fail(errReadFile);
            break;
        }
        const QFileInfo existing(path);
        const bool exists = existing.exists();
        const bool older = exists && FileDosDateTime(path) < dos;
        bool doRestore = true;
        switch (RestoreMode) {
            case rmAll:
                doRestore = true;
                break;
            case rmNoOverwrite:
                doRestore = !exists;
                break;
            case rmNewer:
                doRestore = !exists || older;
                break;
            case rmExisting:
                doRestore = exists;
                break;
            case rmExistingNewer:
                doRestore = exists && older;
                break;
        }
        if (OnRestoreFile) OnRestoreFile(this, path, std::int32_t(dos), doRestore);
        current = path;
        if (doRestore) {
            const QString folder = QFileInfo(path).absolutePath();
            QDir().mkpath(folder);
            if (QFileInfo(folder).isDir()) {
                out.file = std::make_unique<QFile>(path);
                out.path = path;
                out.dos = dos;
                out.written = 0;
                out.failed = false;
                if (!out.file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                    out.file.reset();
                    fail(errReadFile);
                    break;
                }
                ++filesDone_;
            }
        }
        decode(out.file != nullptr);
    }
    out.finish(continue_ && error_ == 0);
    return error_ == 0;
}

// --- header and file list

void TQvBackupFile::ReadArchiveInfo(const QString& archiveName, QStringList* fileList,
                                    QString& title) {
    title.clear();
    totalBytes_ = 0;
    fileCount_ = 0;
    filesDone_ = 0;
    error_ = 0;
    if (fileList) fileList->clear();
    if (archiveName != QStringLiteral(":STREAM") && !QFileInfo::exists(archiveName)) return;
    Reader r(*this, archiveName);
    if (!r.open()) {
        fail(errOpenArchive);
        report();
        return;
    }
    try {
        const std::int32_t titleLength = r.take32();
        if (titleLength < 0 || titleLength > kMaxTitle) throw EBackupError(formatText());
        const QString t = big5::decode(r.take(titleLength));
        totalBytes_ = r.take32();
        fileCount_ = r.take32();
        title = t;
        const std::int32_t n = r.take32();
        if (n > 0 && n <= kMaxName && fileList) {
            if (r.take(n) == kFileList) {
                r.take32();
                continue_ = true;
                if (r.take(4) != kQkv) throw EBackupError(formatText());
                QByteArray text;
                ZStreams z(1, 0);
                for (;;) {
                    const std::int32_t len = r.take32();
                    if (len == 0) break;
                    if (len < -kMaxChunk || len > kMaxChunk) throw EBackupError(formatText());
                    Chunk c;
                    if (len > 0) {
                        c.packed = r.take(len);
                        z.inflateChunk(c, 0);
                        if (c.failed) throw EBackupError(formatText());
                    } else {
                        c.raw = r.take(-qint64(len));
                    }
                    text += c.raw;
                    if (text.size() > kMaxFileList) throw EBackupError(formatText());
                }
                for (const QByteArray& line : text.split('\n')) {
                    QByteArray l = line;
                    if (l.endsWith('\r')) l.chop(1);
                    if (!l.isEmpty()) *fileList << QFile::decodeName(l);
                }
            }
        }
    } catch (const EBackupError&) {
        if (fileList) fileList->clear();
        fail(errFormat);
        report();
    }
}

QString TQvBackupFile::FirstMemberName(const QString& archiveName) {
    if (archiveName != QStringLiteral(":STREAM") && !QFileInfo::exists(archiveName)) return {};
    Reader r(*this, archiveName);
    if (!r.open()) return {};
    try {
        const std::int32_t titleLength = r.take32();
        if (titleLength < 0 || titleLength > kMaxTitle) return {};
        r.skip(titleLength + 8);  // title, total bytes, file count
        for (;;) {
            const std::int32_t n = r.take32();
            if (n == 0 || n > kMaxName) return {};
            if (n < 0) continue;
            const QByteArray name = r.take(n);
            if (name.startsWith(kNextDisk)) return {};
            if (name != kFileList) return QFile::decodeName(name);
            r.take32();  // the list's date-time, then its block
            if (r.take(4) != kQkv) return {};
            for (std::int32_t len = r.take32(); len != 0; len = r.take32()) {
                if (len < -kMaxChunk || len > kMaxChunk) return {};
                r.skip(len < 0 ? -qint64(len) : len);
            }
        }
    } catch (const EBackupError&) {
        return {};
    }
}
