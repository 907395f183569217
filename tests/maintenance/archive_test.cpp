// The backup archive: its layout byte by byte against a reader written here, round trips of
// random folders on one core and on all, volumes, the restore modes, the legacy block, the file
// list, members named after no file, archives that are damaged or name places outside the
// target, and the volumes' permissions.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstring>
#include <random>

#include "maintenance/qvbackupfile.h"

namespace {

// Makes the parent folder first, so nested names such as "src/sub/b" can be written in one call.
// The ASSERT only returns from this helper, not from the test that called it.
void writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A file that cannot be opened reads as an empty array, so a missing file compares equal to an
// empty one. Where existence matters, the tests check it separately.
QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Seeded, so one seed gives the same bytes on every run and for every thread count. Only the low
// byte of each draw is used. Such bytes hardly compress, which is how the tests get stored,
// negative-length chunks.
QByteArray randomBytes(int n, unsigned seed) {
    std::mt19937 rng(seed);
    QByteArray b(n, '\0');
    for (auto& c : b) c = char(rng() & 0xFF);
    return b;
}

// Text-like bytes that compress.
QByteArray textBytes(int n, unsigned seed) {
    // Words are drawn with rng() % 6, so one seed always gives the same text. One word is
    // multi-byte UTF-8, so a chunk boundary may fall inside a character. The last word can
    // overshoot n, hence the truncate.
    std::mt19937 rng(seed);
    static const char* words[] = {"GOODS ", "STOCK ", "001 ", "台北 ", "12.50 ", "\r\n"};
    QByteArray b;
    while (b.size() < n) b += words[rng() % 6];
    b.truncate(n);
    return b;
}

// The archive as the test reads it, independent of the component.
struct ArchiveReader {
    // The whole archive; pos is the read cursor that i32 and bytes both advance.
    QByteArray data;
    qsizetype pos = 0;
    // Reads a little-endian 32-bit value, e.g. bytes 01 00 00 00 give 1 and FF FF FF FF give -1. A
    // read past the end is flagged, but the test goes on.
    qint32 i32() {
        EXPECT_LE(pos + 4, data.size());
        quint32 u = 0;
        for (int i = 0; i < 4; ++i) u |= quint32(quint8(data[pos + i])) << (8 * i);
        pos += 4;
        return qint32(u);
    }
    // mid returns fewer bytes near the end, yet pos still moves by n. An over-read therefore shows
    // up in the final pos == data.size() check.
    QByteArray bytes(qsizetype n) {
        QByteArray b = data.mid(pos, n);
        pos += n;
        return b;
    }
};

// Collects every error code the component reports, so a test can require none or exactly one. The
// handler points at this log, so the log must stay alive while the component can still report.
struct ErrorLog {
    QList<int> codes;
    void attach(TQvBackupFile& c) {
        c.OnError = [this](TQvBackupFile*, int code, const QString&) { codes << code; };
    }
};

class ArchiveTest : public ::testing::Test {
  protected:
    // Every test gets a fresh temporary folder that is removed afterwards; path() resolves names
    // inside it.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString& rel) const { return dir_.filePath(rel); }
    QTemporaryDir dir_;
};

TEST_F(ArchiveTest, LayoutOfEmptyExactAndOneOverChunkFiles) {
    // An empty file, one of exactly one chunk, and one a byte over give 0, 1 and 2 chunks. The
    // checks at 602 expect exactly these counts.
    writeFile(path("src/a_empty"), {});
    writeFile(path("src/b_exact"), textBytes(16384, 1));
    writeFile(path("src/c_over"), textBytes(16385, 2));
    TQvBackupFile c;
    ErrorLog errors;
    errors.attach(c);
    c.BackupTitle = "T";
    c.CompressionLevel = clDefault;
    ASSERT_TRUE(c.Backup({path("src/*.*")}, path("out.bck")));
    EXPECT_TRUE(errors.codes.isEmpty());
    EXPECT_EQ(c.FilesDone(), 3);

    ArchiveReader r{readAll(path("out.bck"))};
    // Header order: title length, title, total bytes, file count. The total is 0 + 16384 + 16385 =
    // 32769.
    EXPECT_EQ(r.i32(), 1);
    EXPECT_EQ(r.bytes(1), "T");
    EXPECT_EQ(r.i32(), 32769);
    EXPECT_EQ(r.i32(), 3);
    const QStringList names = {"a_empty", "b_exact", "c_over"};
    const QList<int> chunkCounts = {0, 1, 2};
    QList<QByteArray> positives;
    for (int f = 0; f < 3; ++f) {
        // Each entry is: name length, name, date-time, the block marker, then length-prefixed
        // chunks ended by a zero length.
        const qint32 n = r.i32();
        ASSERT_GT(n, 0);
        // Absolute paths as the system spells them, no case folding.
        EXPECT_EQ(QString::fromUtf8(r.bytes(n)),
                  QFileInfo(path("src/" + names[f])).absoluteFilePath());
        r.i32();  // date-time
        EXPECT_EQ(r.bytes(4), QByteArray("QKV\0", 4));
        QByteArray restored;
        int chunks = 0;
        for (qint32 len = r.i32(); len != 0; len = r.i32()) {
            ++chunks;
            // A positive length means zlib data; the stored case (negative) is covered at 693.
            ASSERT_GT(len, 0) << "text compresses";
            const QByteArray z = r.bytes(len);
            positives << z;
            // No chunk inflates to more than 16384 bytes, so this buffer is always large enough.
            QByteArray out(16384, '\0');
            uLongf outLen = 16384;
            ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &outLen,
                                 reinterpret_cast<const Bytef*>(z.constData()), uLong(z.size())),
                      Z_OK);
            restored += out.left(qsizetype(outLen));
        }
        EXPECT_EQ(chunks, chunkCounts[f]) << names[f].toStdString();
        EXPECT_EQ(restored, readAll(path("src/" + names[f])));
    }
    // A zero after the last entry ends the archive, and nothing follows it.
    EXPECT_EQ(r.i32(), 0);
    EXPECT_EQ(r.pos, r.data.size());

    // Another zlib reads every positive chunk as well.
    const QString python = QStandardPaths::findExecutable("python3");
    // Skipped when python3 is missing. Otherwise the three compressed chunks must inflate to 16384
    // (b_exact), then 16384 and 1 (c_over).
    if (!python.isEmpty()) {
        QStringList args = {"-c",
                            "import sys,zlib\n"
                            "for p in sys.argv[1:]:\n"
                            "    print(len(zlib.decompress(open(p,'rb').read())))\n"};
        for (int i = 0; i < positives.size(); ++i) {
            writeFile(path(QString("chunk%1").arg(i)), positives[i]);
            args << path(QString("chunk%1").arg(i));
        }
        QProcess p;
        p.start(python, args);
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_EQ(QString::fromLatin1(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
                  QStringList({"16384", "16384", "1"}));
    }

    ASSERT_TRUE(c.Restore(path("out.bck"), path("back")));
    for (const QString& n : names) EXPECT_EQ(readAll(path("back/" + n)), readAll(path("src/" + n)));
    // Needed because readAll cannot tell a missing file from an empty one.
    EXPECT_TRUE(QFileInfo::exists(path("back/a_empty")));
}

// Random folders: the same archive bytes on one core and on all, and byte-identical restores
// with the stored date-times.
TEST_F(ArchiveTest, RandomFoldersRoundTripOnOneCoreAndOnAll) {
    for (unsigned seed : {3u, 4u, 5u}) {
        std::mt19937 rng(seed);
        const QString src = path(QString("rand%1").arg(seed));
        // One to six files of up to 199999 bytes each, so a file can span up to thirteen chunks.
        const int files = 1 + int(rng() % 6);
        for (int i = 0; i < files; ++i) {
            const int size = int(rng() % 200000);
            writeFile(src + QString("/f%1.db").arg(i),
                      rng() % 2 ? randomBytes(size, seed * 10 + i) : textBytes(size, seed + i));
        }
        QByteArray first;
        // The files are written once per seed, before both runs, so their date-times match. Any
        // byte difference at eight threads therefore comes from ordering.
        for (int threads : {1, 8}) {
            TQvBackupFile c;
            ErrorLog errors;
            errors.attach(c);
            c.Threads = threads;
            c.CompressionLevel = clDefault;
            const QString archive = path(QString("r%1_%2.bck").arg(seed).arg(threads));
            ASSERT_TRUE(c.Backup({src + "/*.*"}, archive));
            if (first.isEmpty())
                first = readAll(archive);
            else
                EXPECT_EQ(readAll(archive), first) << "threads change no byte";
            const QString back = path(QString("back%1_%2").arg(seed).arg(threads));
            ASSERT_TRUE(c.Restore(archive, back));
            EXPECT_TRUE(errors.codes.isEmpty());
            for (const QFileInfo& f : QDir(src).entryInfoList(QDir::Files)) {
                EXPECT_EQ(readAll(back + "/" + f.fileName()), readAll(f.absoluteFilePath()));
                // The restore must set the stored date-time, not the time of writing.
                EXPECT_EQ(TQvBackupFile::FileDosDateTime(back + "/" + f.fileName()),
                          TQvBackupFile::FileDosDateTime(f.absoluteFilePath()));
            }
        }
    }
}

TEST_F(ArchiveTest, IncompressibleChunksAreStoredWithNegativeLengths) {
    // 40000 bytes give chunks of 16384, 16384 and 7232.
    const QByteArray noise = randomBytes(40000, 9);
    writeFile(path("src/noise"), noise);
    TQvBackupFile c;
    c.CompressionLevel = clMax;
    ASSERT_TRUE(c.Backup({path("src/*.*")}, path("n.bck")));
    ArchiveReader r{readAll(path("n.bck"))};
    // Skips the header (title, total, count) and the entry's name, date-time and marker, in that
    // order.
    r.bytes(r.i32());
    r.i32();
    r.i32();
    r.bytes(r.i32());
    r.i32();
    r.bytes(4);
    QList<int> lengths;
    for (qint32 n = r.i32(); n != 0; n = r.i32()) {
        lengths << n;
        // Stored chunks carry a negative length, so the payload size is its absolute value.
        r.bytes(std::abs(n));
    }
    // Full chunks do not fit compressed; the short last one does, a little larger than itself.
    ASSERT_EQ(lengths.size(), 3);
    EXPECT_EQ(lengths[0], -16384);
    EXPECT_EQ(lengths[1], -16384);
    // Compared with 40000 - 32768 = 7232; a stored last chunk (-7232) would fail here.
    EXPECT_GT(lengths[2], 40000 - 32768);
    ASSERT_TRUE(c.Restore(path("n.bck"), path("back")));
    EXPECT_EQ(readAll(path("back/noise")), noise);
}

// Inverse of ArchiveReader::i32: le(12) gives 0C 00 00 00 and le(-1) gives FF FF FF FF.
QByteArray le(qint32 v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = char((quint32(v) >> (8 * i)) & 0xFF);
    return b;
}

// Same field order that the layout test reads at 597.
QByteArray header(const QByteArray& title, qint32 total, qint32 count) {
    return le(qint32(title.size())) + title + le(total) + le(count);
}

// The date-time default is reused at 1059 to show that a failed member does not get it.
QByteArray entry(const QByteArray& name, const QByteArray& block, qint32 dos = 0x5A210000) {
    return le(qint32(name.size())) + name + le(dos) + block;
}

// For "x": marker, le(-1), "x", le(0).
QByteArray storedBlock(const QByteArray& data) {
    return QByteArray("QKV\0", 4) + le(-qint32(data.size())) + data + le(0);
}

TEST_F(ArchiveTest, LegacyBlockWithStoredCopyRestores) {
    const QByteArray plain = "legacy goods table bytes";
    const QByteArray sub = QByteArray(1, char(0x80)) + plain;
    // The legacy marker, then two lengths (29 and 25 here, for the 24 plain bytes plus the leading
    // byte), then the bytes.
    const QByteArray block =
        QByteArray("WQZ\0", 4) + le(qint32(sub.size() + 4)) + le(qint32(sub.size())) + sub;
    // A backslash name; without RestoreFullPath only goods.db lands in the target.
    writeFile(path("old.bck"), header("old", qint32(plain.size()), 1) +
                                   entry("c:\\zelvar\\data\\goods.db", block) + le(0));
    TQvBackupFile c;
    ASSERT_TRUE(c.Restore(path("old.bck"), path("back")));
    EXPECT_EQ(readAll(path("back/goods.db")), plain);
}

TEST_F(ArchiveTest, VolumesSplitAtTheChosenSizeAndRestore) {
    const QByteArray noise = randomBytes(100000, 11);
    writeFile(path("src/big"), noise);
    writeFile(path("src/small"), "after the big one");
    TQvBackupFile c;
    c.MaxSize = 40000;
    QList<int> asked;
    // Only records the volume asked for and leaves cont as given.
    c.OnNeedDisk = [&](TQvBackupFile*, std::uint16_t disk, bool&) { asked << disk; };
    ASSERT_TRUE(c.Backup({path("src/*.*")}, path("v.bck")));
    // Two chunks fit below 40,000 - 16,484 bytes per volume: seven chunks make four volumes.
    EXPECT_EQ(asked, QList<int>({2, 3, 4}));
    const QByteArray v1 = readAll(path("v.bck"));
    // The first volume ends by naming the next one: a length of 12, then the 12 characters of
    // "NEXT:DISK002".
    EXPECT_TRUE(v1.endsWith(le(12) + "NEXT:DISK002"));
    for (const char* v : {"v.002", "v.003", "v.004"}) {
        EXPECT_TRUE(readAll(path(v)).startsWith(QByteArray("QKV\0", 4))) << v;
        // Bounded by MaxSize plus one chunk, with 100 bytes of slack for headers.
        EXPECT_LE(readAll(path(v)).size(), 40000 + 16384 + 100);
    }
    EXPECT_FALSE(QFileInfo::exists(path("v.005")));
    // Cleared so that the next check counts only the restore's requests.
    asked.clear();
    ASSERT_TRUE(c.Restore(path("v.bck"), path("back")));
    EXPECT_EQ(readAll(path("back/big")), noise);
    EXPECT_EQ(readAll(path("back/small")), "after the big one");
    EXPECT_EQ(asked, QList<int>({2, 3, 4}));  // every following volume, though all are there

    // A handler refusing a volume that is there ends the restore there, without an error.
    {
        TQvBackupFile r;
        ErrorLog errors;
        errors.attach(r);
        QList<int> offered;
        r.OnNeedDisk = [&](TQvBackupFile*, std::uint16_t disk, bool& cont) {
            offered << disk;
            // Volume 2 passes (2 < 3) and volume 3 is refused, so the restore stops there and
            // returns false.
            cont = disk < 3;
        };
        EXPECT_FALSE(r.Restore(path("v.bck"), path("refused")));
        EXPECT_EQ(offered, QList<int>({2, 3}));
        EXPECT_TRUE(errors.codes.isEmpty());
    }

    // A missing volume with nobody to ask fails the restore, with the error box.
    QFile::remove(path("v.003"));
    // With no handler, the missing v.003 must give exactly one errOpenArchive.
    c.OnNeedDisk = nullptr;
    ErrorLog errors;
    errors.attach(c);
    EXPECT_FALSE(c.Restore(path("v.bck"), path("back2")));
    EXPECT_EQ(errors.codes, QList<int>({TQvBackupFile::errOpenArchive}));
}

// An archive holds the whole company: every volume, new or replacing one that others could read,
// is readable by its owner only, whatever the umask.
TEST_F(ArchiveTest, EveryVolumeIsReadableByItsOwnerOnly) {
    writeFile(path("src/big"), randomBytes(100000, 12));
    writeFile(path("v.bck"), "an older archive");
    // The older archive is readable by group and others. The checks below show that a replaced
    // volume loses those bits as well.
    QFile::setPermissions(
        path("v.bck"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // With umask 022 a new file would normally be 0644, so a 0600 result comes from the component.
    // The umask is restored before the ASSERT so that a failure cannot leak it into later tests.
    const mode_t saved = ::umask(022);
    TQvBackupFile c;
    c.MaxSize = 40000;
    const bool ok = c.Backup({path("src/*.*")}, path("v.bck"));
    ::umask(saved);
    ASSERT_TRUE(ok);
    for (const char* v : {"v.bck", "v.002", "v.003"}) {
        SCOPED_TRACE(v);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path(v)).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

// A volume moved away from the archive is asked for by the disk box, which may point to the
// folder that holds it (and the next ones); Cancel ends the restore without an error.
TEST_F(ArchiveTest, AMissingVolumeIsAskedForAndFoundWhereTheUserPoints) {
    const QByteArray noise = randomBytes(100000, 14);
    writeFile(path("src/big"), noise);
    TQvBackupFile c;
    c.MaxSize = 40000;
    ASSERT_TRUE(c.Backup({path("src/*.*")}, path("v.bck")));
    ASSERT_TRUE(QDir().mkpath(path("disk2")));
    // Volumes 3 and 4 now sit together in another folder, away from v.bck and v.002.
    for (const char* v : {"v.003", "v.004"})
        ASSERT_TRUE(QFile::rename(path(v), path(QStringLiteral("disk2/") + v)));

    // The disk box is process-wide; this guard clears it even when an assertion leaves the test
    // early.
    struct Reset {
        ~Reset() { TQvBackupFile::SetDefaultDiskBox(nullptr); }
    } reset;
    QList<int> asked;
    TQvBackupFile::SetDefaultDiskBox([&](int disk, QString& folder) {
        asked << disk;
        EXPECT_EQ(TQvBackupFile::DiskPromptText(disk),
                  QStringLiteral("請放置磁片 %1 ，完成後按「確定」按鈕繼續安裝").arg(disk));
        folder = path("disk2");
        return true;
    });
    ErrorLog errors;
    errors.attach(c);
    ASSERT_TRUE(c.Restore(path("v.bck"), path("back")));
    EXPECT_EQ(readAll(path("back/big")), noise);
    EXPECT_EQ(asked, QList<int>({3}));  // volume 4 is found where volume 3 was
    EXPECT_TRUE(errors.codes.isEmpty());

    // A box returning false acts as Cancel: false, with the log still empty.
    TQvBackupFile::SetDefaultDiskBox([&](int, QString&) { return false; });
    EXPECT_FALSE(c.Restore(path("v.bck"), path("cancelled")));
    EXPECT_TRUE(errors.codes.isEmpty());
}

TEST_F(ArchiveTest, RefusedDiskEndsTheBackupWithoutAnError) {
    writeFile(path("src/big"), randomBytes(100000, 12));
    TQvBackupFile c;
    ErrorLog errors;
    errors.attach(c);
    c.MaxSize = 40000;
    // Refuses the very first volume change, so the backup returns false without an error code.
    c.OnNeedDisk = [](TQvBackupFile*, std::uint16_t, bool& cont) { cont = false; };
    EXPECT_FALSE(c.Backup({path("src/*.*")}, path("v.bck")));
    EXPECT_TRUE(errors.codes.isEmpty());
}

// A volume size below one chunk still moves on: each volume takes at least one chunk.
TEST_F(ArchiveTest, TinyVolumeSizeStillEnds) {
    // 50000 bytes make chunks of 16384 × 3 plus 1232. With one chunk per volume that is t.bck,
    // t.002, t.003 and t.004, and no t.005.
    writeFile(path("src/f"), randomBytes(50000, 13));
    TQvBackupFile c;
    c.MaxSize = 100;
    ASSERT_TRUE(c.Backup({path("src/*.*")}, path("t.bck")));
    EXPECT_TRUE(QFileInfo::exists(path("t.004")));
    EXPECT_FALSE(QFileInfo::exists(path("t.005")));
    ASSERT_TRUE(c.Restore(path("t.bck"), path("back")));
    EXPECT_EQ(readAll(path("back/f")), readAll(path("src/f")));
}

TEST_F(ArchiveTest, FileListIsReadButNeverRestored) {
    writeFile(path("src/one"), textBytes(3000, 1));
    writeFile(path("src/two"), {});
    TQvBackupFile c;
    c.SaveFileID = true;
    c.BackupTitle = "月底備份";
    ASSERT_TRUE(c.Backup({path("src/*.*")}, path("l.bck")));
    TQvBackupFile reader;
    QStringList list;
    QString title;
    // Fills the list and the title without restoring anything.
    reader.ReadArchiveInfo(path("l.bck"), &list, title);
    EXPECT_EQ(title, "月底備份");
    EXPECT_EQ(reader.FileCount(), 2);
    const QString one = QFileInfo(path("src/one")).absoluteFilePath();
    const QString two = QFileInfo(path("src/two")).absoluteFilePath();
    ASSERT_EQ(list.size(), 2);
    // Each list line is the absolute path, a tab, the DOS date-time, '=' and the size.
    EXPECT_EQ(list[0], QString("%1\t%2=3000").arg(one).arg(TQvBackupFile::FileDosDateTime(one)));
    EXPECT_EQ(list[1], QString("%1\t%2=0").arg(two).arg(TQvBackupFile::FileDosDateTime(two)));
    // The list is counted in the total as its UTF-8 lines joined by CRLF, with a trailing CRLF.
    EXPECT_EQ(reader.TotalBytes(), 3000 + QByteArray(list.join("\r\n").toUtf8() + "\r\n").size());
    ASSERT_TRUE(reader.Restore(path("l.bck"), path("back")));
    // Only the two real files come back; the list member is not written out.
    EXPECT_EQ(QDir(path("back")).entryList(QDir::Files), QStringList({"one", "two"}));

    // Without a file list: title and totals only.
    c.SaveFileID = false;
    ASSERT_TRUE(c.Backup({path("src/*.*")}, path("n.bck")));
    reader.ReadArchiveInfo(path("n.bck"), &list, title);
    EXPECT_EQ(title, "月底備份");
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(reader.TotalBytes(), 3000);
    // A missing archive: nothing, no error.
    ErrorLog errors;
    errors.attach(reader);
    // The title held a value from 902; an empty title shows it is reset even when the archive is
    // missing.
    reader.ReadArchiveInfo(path("missing.bck"), &list, title);
    EXPECT_TRUE(title.isEmpty());
    EXPECT_EQ(reader.TotalBytes(), 0);
    EXPECT_TRUE(errors.codes.isEmpty());
}

// A member named after no file (a server's dump) is read from its substitute and tells the
// archive's kind by being first, with or without a file list before it.
TEST_F(ArchiveTest, NamedMembersComeFromTheirSubstitutesAndTellTheKind) {
    const QByteArray dump = textBytes(40000, 5);
    writeFile(path("dump.tmp"), dump);
    writeFile(path("src/one"), textBytes(100, 6));
    // The member name belongs to no file; SourceSubstitutes says which file supplies its bytes.
    const QString member = TQvBackupFile::ServerDumpMember();
    TQvBackupFile c;
    c.SourceSubstitutes = {{member, path("dump.tmp")}};
    for (bool fileList : {false, true}) {
        SCOPED_TRACE(fileList ? "with a file list" : "without");
        c.SaveFileID = fileList;
        ASSERT_TRUE(c.BackupMembers({member}, path("s.bck")));
        EXPECT_EQ(c.FileCount(), 1);
        // The file list, when present, is skipped, so the dump is still reported as the first
        // member.
        EXPECT_EQ(c.FirstMemberName(path("s.bck")), member);
        ASSERT_TRUE(c.Backup({path("src/*.*")}, path("f.bck")));
        EXPECT_EQ(c.FirstMemberName(path("f.bck")), QFileInfo(path("src/one")).absoluteFilePath());
    }
    // Its date-time is that of the file it was read from.
    ArchiveReader r{readAll(path("s.bck"))};
    // Title length and title, then 8 more bytes for the total and the count.
    r.bytes(r.i32() + 8);
    // s.bck was last written with fileList true, so its first entry is the list.
    ASSERT_EQ(r.bytes(r.i32()), "FILE:LIST");
    r.i32();
    ASSERT_EQ(r.bytes(4), QByteArray("QKV\0", 4));
    // Skips the list's chunks, stored or compressed alike, up to its zero terminator.
    for (qint32 n = r.i32(); n != 0; n = r.i32()) r.bytes(n < 0 ? -n : n);
    ASSERT_EQ(r.bytes(r.i32()), member.toLatin1());
    EXPECT_EQ(quint32(r.i32()), TQvBackupFile::FileDosDateTime(path("dump.tmp")));
    // Restored into a folder, it is a file of that name holding the substitute's bytes.
    TQvBackupFile reader;
    ASSERT_TRUE(reader.Restore(path("s.bck"), path("out")));
    EXPECT_EQ(readAll(path("out/") + member), dump);

    // Twenty bytes cut off inside the first entry; FirstMemberName returns empty instead of
    // throwing.
    QByteArray cut = readAll(path("s.bck"));
    cut.truncate(20);
    writeFile(path("cut.bck"), cut);
    for (const char* name : {"cut.bck", "missing.bck"})
        EXPECT_TRUE(c.FirstMemberName(path(name)).isEmpty()) << name;
}

TEST_F(ArchiveTest, RestoreModesDecideByExistenceAndAge) {
    writeFile(path("src/f"), "archived");
    TQvBackupFile c;
    ASSERT_TRUE(c.Backup({path("src/*.*")}, path("m.bck")));
    // The archived file's date-time, read back as it is stored, so the one-hour offsets below are
    // exact.
    const QDateTime stored =
        TQvBackupFile::DosToDateTime(TQvBackupFile::FileDosDateTime(path("src/f")));
    struct Case {
        TRestoreMode mode;
        int current;  // -1 missing, 0 same date-time, 1 older, 2 newer
        bool restored;
    };
    const Case cases[] = {
        {rmAll, 2, true},
        {rmNoOverwrite, -1, true},
        {rmNoOverwrite, 1, false},
        {rmNewer, -1, true},
        {rmNewer, 0, false},
        {rmNewer, 1, true},
        {rmNewer, 2, false},
        {rmExisting, -1, false},
        {rmExisting, 2, true},
        {rmExistingNewer, -1, false},
        {rmExistingNewer, 0, false},
        {rmExistingNewer, 1, true},
    };
    int i = 0;
    for (const Case& k : cases) {
        const QString target = path(QString("t%1").arg(i++));
        QDir().mkpath(target);
        // The existing target file gets the same date-time, one hour older, or one hour newer.
        if (k.current >= 0) {
            writeFile(target + "/f", "current");
            QFile f(target + "/f");
            // setFileTime needs an open file.
            f.open(QIODevice::ReadWrite);
            f.setFileTime(k.current == 0 ? stored : stored.addSecs(k.current == 1 ? -3600 : 3600),
                          QFileDevice::FileModificationTime);
        }
        c.RestoreMode = k.mode;
        ASSERT_TRUE(c.Restore(path("m.bck"), target));
        // A case counts as restored when the archived content replaced "current" or filled the
        // missing file.
        EXPECT_EQ(readAll(target + "/f") == "archived", k.restored)
            << "mode " << k.mode << " current " << k.current;
    }
}

TEST_F(ArchiveTest, NamesOutsideTheTargetAreRefused) {
    const QByteArray block = storedBlock("x");
    const QList<QByteArray> names = {"..", "/", "c:\\..\\..", "sub/../../escape"};
    for (bool fullPath : {false, true}) {
        for (const QByteArray& name : names) {
            writeFile(path("bad.bck"), header("t", 1, 1) + entry(name, block) + le(0));
            const QString target = path("inside/target");
            QDir(path("inside")).removeRecursively();
            TQvBackupFile c;
            ErrorLog errors;
            errors.attach(c);
            c.RestoreFullPath = fullPath;
            // With full paths, every name must be refused. Without them, only ".." and "/" must
            // fail with errReadFile. For the other two the result is unchecked, and only the
            // escape checks apply.
            if (fullPath || name == ".." || name == "/") {
                EXPECT_FALSE(c.Restore(path("bad.bck"), target)) << name.toStdString();
                EXPECT_EQ(errors.codes, QList<int>({TQvBackupFile::errReadFile}));
            } else {
                c.Restore(path("bad.bck"), target);  // the file name alone stays inside
            }
            // "sub/../../escape" taken from inside/target would resolve to inside/escape, so both
            // places are checked.
            EXPECT_FALSE(QFileInfo::exists(path("escape")));
            EXPECT_FALSE(QFileInfo::exists(path("inside/escape")));
        }
    }
    // The stored full path itself: only absolute ones without "..".
    writeFile(path("bad.bck"), header("t", 1, 1) + entry("relative/f", block) + le(0));
    TQvBackupFile c;
    // Errors go to a handler that ignores them; only the false result is checked.
    c.OnError = [](TQvBackupFile*, int, const QString&) {};
    EXPECT_FALSE(c.Restore(path("bad.bck"), QString()));
}

TEST_F(ArchiveTest, DamagedArchivesRaiseAndMissingOnesFailQuietly) {
    TQvBackupFile c;
    int events = 0;
    c.OnProgress = [&](TQvBackupFile*, const QString&, int, bool&) { ++events; };
    // A missing archive returns false before any progress event.
    EXPECT_FALSE(c.Restore(path("missing.bck"), path("back")));
    EXPECT_EQ(events, 0);

    // An unknown block marker throws instead of returning false, and the component is not left
    // busy (1040).
    writeFile(path("marker.bck"), header("t", 1, 1) + entry("/tmp/f", "ABC\0" + le(0)) + le(0));
    try {
        c.Restore(path("marker.bck"), path("back"));
        FAIL();
    } catch (const EBackupError& e) {
        EXPECT_EQ(e.Message(), "不正確的檔案記錄形式");
    }
    EXPECT_FALSE(c.Busy());
    // The header promises 50 stored bytes, but only 3 follow.
    writeFile(path("short.bck"),
              header("t", 100, 1) + entry("/tmp/f", QByteArray("QKV\0", 4) + le(-50) + "abc"));
    EXPECT_THROW(c.Restore(path("short.bck"), path("back")), EBackupError);
    // A title length of 10 with only 2 bytes behind it gives a different message from the bad
    // marker at 1033.
    writeFile(path("header.bck"), le(10) + "ab");
    try {
        c.Restore(path("header.bck"), path("back"));
        FAIL();
    } catch (const EBackupError& e) {
        EXPECT_EQ(e.Message(), "無法讀取檔案記錄檔");
    }
    // A chunk that does not inflate: error 6, the file keeps no archive date-time.
    writeFile(
        path("z.bck"),
        header("t", 5, 1) + entry("f", QByteArray("QKV\0", 4) + le(5) + "hello" + le(0)) + le(0));
    ErrorLog errors;
    errors.attach(c);
    EXPECT_FALSE(c.Restore(path("z.bck"), path("zback")));
    EXPECT_EQ(errors.codes, QList<int>({TQvBackupFile::errCompress}));
    EXPECT_NE(TQvBackupFile::FileDosDateTime(path("zback/f")), 0x5A210000u);
}

TEST_F(ArchiveTest, StoppingEndsWithFalseAndNoError) {
    // 200000 bytes make thirteen chunks, so there are enough progress events to stop at the third.
    writeFile(path("src/f"), randomBytes(200000, 14));
    TQvBackupFile c;
    ErrorLog errors;
    errors.attach(c);
    QList<int> percents;
    c.OnProgress = [&](TQvBackupFile* self, const QString& file, int percent, bool&) {
        percents << percent;
        // Stops at the third event, but only when that event names a file.
        if (!file.isEmpty() && percents.size() == 3) self->Stop();
    };
    EXPECT_FALSE(c.Backup({path("src/*.*")}, path("s.bck")));
    EXPECT_TRUE(errors.codes.isEmpty());
    EXPECT_EQ(percents.first(), 0);
    // Even a stopped run ends its progress at 100.
    EXPECT_EQ(percents.last(), 100);
    for (int p : percents) EXPECT_TRUE(p >= 0 && p <= 100);
    EXPECT_FALSE(c.Busy());
}

TEST_F(ArchiveTest, GatheringSkipsSubfoldersAndTheArchiveItself) {
    writeFile(path("src/a"), "a");
    // "*.*" must match a dot-file and a name without a dot. Each Backup writes self.bck inside
    // src, and the archive is skipped both times.
    writeFile(path("src/.hidden"), "h");
    writeFile(path("src/sub/b"), "b");
    TQvBackupFile c;
    EXPECT_EQ(c.Version(), "3.10");
    c.SetVersion("9.99");
    // The version stays fixed whatever is set.
    EXPECT_EQ(c.Version(), "3.10");
    ASSERT_TRUE(c.Backup({path("src/*.*")}, path("src/self.bck")));
    // a and .hidden only; sub is skipped without " /s".
    EXPECT_EQ(c.FileCount(), 2);
    ASSERT_TRUE(c.Backup({path("src/*.*") + " /s"}, path("src/self.bck")));
    EXPECT_EQ(c.FileCount(), 3);
    ASSERT_TRUE(c.Restore(path("src/self.bck"), path("back")));
    // Without full paths the subfolder is flattened, so b lands beside the others.
    EXPECT_EQ(QDir(path("back")).entryList(QDir::Files | QDir::Hidden),
              QStringList({".hidden", "a", "b"}));
    // Stored paths: back where they came from, with RestoreFullPath below the target.
    c.RestoreFullPath = true;
    ASSERT_TRUE(c.Restore(path("src/self.bck"), path("full")));
    // The stored absolute path is appended below the target.
    EXPECT_EQ(readAll(path("full") + QFileInfo(path("src/sub/b")).absoluteFilePath()), "b");
    // A copy outside src survives the removal, so the restore below has to recreate src/sub/b.
    ASSERT_TRUE(QFile::copy(path("src/self.bck"), path("keep.bck")));
    QDir(path("src")).removeRecursively();
    c.RestoreFullPath = false;
    // An empty target puts every file back at its stored absolute path. The relative name at 1020
    // fails in this mode.
    ASSERT_TRUE(c.Restore(path("keep.bck"), QString()));
    EXPECT_EQ(readAll(path("src/sub/b")), "b");
}

}  // namespace

// Chunks of any length (another writer may end one short before the last) each land where the
// chunks before them end, on one core and on all.
TEST_F(ArchiveTest, ChunksOfAnyLengthRestoreInPlace) {
    // Short chunks sit before the last one (100, 7, 3000), as another writer could produce them.
    const QList<QPair<QByteArray, bool>> pieces = {
        {textBytes(100, 21), true},   {randomBytes(16384, 22), false}, {textBytes(7, 23), true},
        {textBytes(16384, 24), true}, {randomBytes(3000, 25), false},  {textBytes(9000, 26), true}};
    QByteArray block("QKV\0", 4), plain;
    for (const auto& [bytes, compressed] : pieces) {
        plain += bytes;
        if (!compressed) {
            block += le(-qint32(bytes.size())) + bytes;
            continue;
        }
        // compressBound is zlib's worst case; only the first zLen bytes are kept (1126).
        QByteArray z(int(compressBound(uLong(bytes.size()))), '\0');
        uLongf zLen = uLongf(z.size());
        ASSERT_EQ(compress(reinterpret_cast<Bytef*>(z.data()), &zLen,
                           reinterpret_cast<const Bytef*>(bytes.constData()), uLong(bytes.size())),
                  Z_OK);
        block += le(qint32(zLen)) + z.left(qsizetype(zLen));
    }
    block += le(0);
    // The total is 100 + 16384 + 7 + 16384 + 3000 + 9000 = 44875.
    writeFile(path("mixed.bck"), header("t", qint32(plain.size()), 1) + entry("f", block) + le(0));
    // Each chunk must land at the sum of the earlier plain lengths, e.g. the third at 16484,
    // whether one thread or eight inflate them.
    for (int threads : {1, 8}) {
        TQvBackupFile c;
        ErrorLog errors;
        errors.attach(c);
        c.Threads = threads;
        const QString back = path(QString("mixed%1").arg(threads));
        ASSERT_TRUE(c.Restore(path("mixed.bck"), back));
        EXPECT_TRUE(errors.codes.isEmpty());
        EXPECT_EQ(readAll(back + "/f"), plain) << threads << " threads";
    }
}

// A source that fails after its first chunk, as a snapshot whose database cannot be read.
class FailingSource : public TBackupSource {
  public:
    // Claims 100000 bytes whatever the real file holds.
    std::int64_t Size() const override { return 100000; }
    std::int64_t Read(char* data, std::int64_t max) override {
        // Post-increment: the first call sees 0 and fills the buffer with 'x'; every later call
        // returns -1.
        if (reads_++ > 0) return -1;
        std::memset(data, 'x', size_t(max));
        return max;
    }

  private:
    int reads_ = 0;
};

// A failed or stopped backup leaves nothing under the archive's name, and an older archive of
// that name keeps its bytes; nothing half-written stays beside it either.
TEST_F(ArchiveTest, FailedOrStoppedBackupKeepsTheOlderArchive) {
    writeFile(path("src/f"), randomBytes(300000, 31));
    writeFile(path("src/g"), textBytes(1000, 32));
    const QByteArray older = "an older archive";
    for (const char* how : {"stopped", "failed", "fresh name"}) {
        SCOPED_TRACE(how);
        QDir(path("out")).removeRecursively();
        const bool fresh = QByteArray(how) == "fresh name";
        if (!fresh) writeFile(path("out/a.bck"), older);
        // writeFile creates out only for the non-fresh cases; this covers the fresh name.
        QDir().mkpath(path("out"));
        TQvBackupFile c;
        ErrorLog errors;
        errors.attach(c);
        c.Threads = 4;
        if (QByteArray(how) == "stopped") {
            // Stops at the first event that names a file, so some of the output is already
            // written.
            c.OnProgress = [](TQvBackupFile* self, const QString& file, int, bool&) {
                if (!file.isEmpty()) self->Stop();
            };
        } else {
            // Keyed by absolute path, so only g reads from the failing source.
            c.SourceStreams.insert(QFileInfo(path("src/g")).absoluteFilePath(),
                                   std::make_shared<FailingSource>());
        }
        EXPECT_FALSE(c.Backup({path("src/*.*")}, path("out/a.bck")));
        // Stopping reports no error; a failing source reports one.
        EXPECT_EQ(errors.codes.isEmpty(), QByteArray(how) == "stopped");
        // Hidden files are listed too, so a half-written temporary beside the archive would be
        // caught.
        EXPECT_EQ(QDir(path("out")).entryList(QDir::Files | QDir::Hidden),
                  fresh ? QStringList() : QStringList({"a.bck"}));
        if (!fresh) {
            EXPECT_EQ(readAll(path("out/a.bck")), older);
        }
    }
}
