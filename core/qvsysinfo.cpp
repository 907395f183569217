// System facts and the registered version texts of the program files.
#include "core/qvsysinfo.h"

#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>
#include <QSysInfo>
#include <QThread>

namespace {

// One map for the whole process, built on the first call: canonical file path to the value names
// and texts registered for it. SetVersionResource writes it and GetVersionString reads it,
// whichever TqvSysInfo object is used.
QHash<QString, QHash<QString, QString>>& resources() {
    static QHash<QString, QHash<QString, QString>> map;
    return map;
}

// canonicalFilePath resolves links and ".." but is empty for a file that does not exist, so the
// absolute path stands in; registering and reading the same path then still meet. From /opt, a
// missing "./app" becomes "/opt/app".
QString canonical(const QString& fileName) {
    const QString c = QFileInfo(fileName).canonicalFilePath();
    return c.isEmpty() ? QFileInfo(fileName).absoluteFilePath() : c;
}

// A value of /proc/meminfo in kilobytes; 0 when it cannot be read.
int64_t memInfo(const char* name) {
    // Example: the line "MemTotal:  16318480 kB" starts with the key "MemTotal:"; what follows,
    // trimmed and cut at the first blank, is "16318480", giving 16318480.
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

}  // namespace

TqvSysInfo::TqvSysInfo(QObject* owner) : QObject(owner) {}

void TqvSysInfo::SetVersionResource(const QString& fileName,
                                    const QHash<QString, QString>& values) {
    // Replaces, not merges, any texts registered before for the same canonical path.
    resources()[canonical(fileName)] = values;
}

QString TqvSysInfo::GetVersionString(const QString& fileName, const QString& valueName) {
    // Both value() calls give empty for a missing key and insert nothing.
    return resources().value(canonical(fileName)).value(valueName);
}

QString TqvSysInfo::UserName() const {
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
    // USER first, USERNAME when USER is unset or empty; cut to 20 characters, empty when neither
    // is set.
    return user.left(20);
}

QString TqvSysInfo::ComputerName() const { return QSysInfo::machineHostName().left(15); }
QString TqvSysInfo::WindowsDirectory() const { return QDir::homePath(); }
QString TqvSysInfo::SystemDirectory() const { return QStringLiteral("/usr/lib"); }
QString TqvSysInfo::CurrentDirectory() const { return QDir::currentPath(); }
QString TqvSysInfo::TempPath() const { return QDir::tempPath(); }

// A fixed pattern: the Taiwanese locale's short time pattern holds a day-period letter that the
// toolkit prints as a literal "B".
QString TqvSysInfo::SystemTime() const {
    // UTC time here, while LocalTime gives the local time in the same pattern.
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy/MM/dd HH:mm"));
}

QString TqvSysInfo::LocalTime() const {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm"));
}

QString TqvSysInfo::DrivesOfMask(uint32_t mask) {
    QString drives;
    // Bits 26 to 31 are ignored. Example: mask 5 (bits 0 and 2) gives "AC"; mask 4, as
    // LogicalDrives passes, gives "C".
    for (int bit = 0; bit < 26; ++bit)
        if (mask & (1u << bit)) drives += QChar(u'A' + bit);
    return drives;
}

// One drive for the whole file tree.
QString TqvSysInfo::LogicalDrives() const { return DrivesOfMask(1u << 2); }

QString TqvSysInfo::OSVersion() const {
    return QSysInfo::prettyProductName() + QStringLiteral(" Version ") + QSysInfo::kernelVersion();
}

int TqvSysInfo::dwMemoryLoad() const {
    const int64_t total = dwTotalPhys();
    // The available share is rounded down first: total 16000000 and available 4000000 give 100 -
    // 25 = 75. An unreadable total (0) gives 0 instead of dividing by zero.
    return total > 0 ? static_cast<int>(100 - dwAvailPhys() * 100 / total) : 0;
}

int64_t TqvSysInfo::dwTotalPhys() const { return memInfo("MemTotal"); }
int64_t TqvSysInfo::dwAvailPhys() const { return memInfo("MemAvailable"); }
int64_t TqvSysInfo::dwTotalPageFile() const { return memInfo("SwapTotal"); }
int64_t TqvSysInfo::dwAvailPageFile() const { return memInfo("SwapFree"); }
int64_t TqvSysInfo::dwTotalVirtual() const { return memInfo("VmallocTotal"); }
// When VmallocUsed cannot be read it counts as 0 and the result is the total.
int64_t TqvSysInfo::dwAvailVirtual() const { return dwTotalVirtual() - memInfo("VmallocUsed"); }
QString TqvSysInfo::ProcessorArchitecture() const { return QSysInfo::currentCpuArchitecture(); }
int TqvSysInfo::PageSize() const { return static_cast<int>(sysconf(_SC_PAGESIZE)); }
int TqvSysInfo::NumberOfProcessors() const { return QThread::idealThreadCount(); }
