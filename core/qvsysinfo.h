// TqvSysInfo: read-only facts about the program file and the machine: a file's version texts and
// the user, computer, folders, time, drives, system version, memory and processor. Every value is
// computed when read.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <cstdint>

class TqvSysInfo : public QObject {
    Q_OBJECT
  public:
    explicit TqvSysInfo(QObject* owner = nullptr);

    // The version texts a program file carries. The programs register theirs at start; a file
    // without registered texts has none.
    static void SetVersionResource(const QString& fileName, const QHash<QString, QString>& values);
    // The value name's text of the file's version texts ("FileDescription", "ProductVersion",
    // "LegalCopyright" ...); empty when the file has none or not that one.
    static QString GetVersionString(const QString& fileName, const QString& valueName);

    QString UserName() const;
    QString ComputerName() const;
    QString WindowsDirectory() const;
    QString SystemDirectory() const;
    QString CurrentDirectory() const;
    QString TempPath() const;
    QString SystemTime() const;
    QString LocalTime() const;
    QString LogicalDrives() const;
    QString OSVersion() const;
    int dwMemoryLoad() const;
    int64_t dwTotalPhys() const;
    int64_t dwAvailPhys() const;
    int64_t dwTotalPageFile() const;
    int64_t dwAvailPageFile() const;
    int64_t dwTotalVirtual() const;
    int64_t dwAvailVirtual() const;
    QString ProcessorArchitecture() const;
    int PageSize() const;
    int NumberOfProcessors() const;

    // The drive letters of a drive mask, "A" for bit 0 up to "Z" for bit 25.
    static QString DrivesOfMask(uint32_t mask);
};
