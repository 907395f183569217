// libFuzzer target over the archive reader: any bytes as volume 1 of an archive, restored into a
// target folder (file names alone, then stored paths below it) and listed. Nothing may crash, and
// nothing may be written outside the target folder.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

#include "maintenance/qvbackupfile.h"

namespace {

QString sandbox() {
    static const QString dir = [] {
        QByteArray pattern = QDir::tempPath().toUtf8() + "/archive-fuzz-XXXXXX";
        return QString::fromUtf8(mkdtemp(pattern.data()));
    }();
    return dir;
}

// Everything in the sandbox lies in the target folder, except the archive itself.
void checkNothingOutside(const QString& target) {
    QDirIterator it(sandbox(),
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path == sandbox() + "/archive.bck" || path == sandbox() + "/inside" || path == target ||
            path.startsWith(target + "/"))
            continue;
        fprintf(stderr, "written outside the target: %s\n", path.toUtf8().constData());
        abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const QString archive = sandbox() + "/archive.bck";
    const QString target = sandbox() + "/inside/target";
    {
        QFile f(archive);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    for (bool fullPath : {false, true}) {
        TQvBackupFile c;
        c.Threads = size % 2 ? 2 : 1;  // the threaded path too
        c.RestoreFullPath = fullPath;
        c.RestoreMode = rmAll;
        c.OnError = [](TQvBackupFile*, int, const QString&) {};
        try {
            c.Restore(archive, target);
        } catch (const EBackupError&) {
        }
        checkNothingOutside(target);
        QDir(sandbox() + "/inside").removeRecursively();
    }
    TQvBackupFile info;
    info.OnError = [](TQvBackupFile*, int, const QString&) {};
    QStringList list;
    QString title;
    info.ReadArchiveInfo(archive, &list, title);
    return 0;
}
