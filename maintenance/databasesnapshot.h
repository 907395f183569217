// DatabaseSnapshot: consistent copies of a folder's database files, taken through SQLite's online
// backup into a temporary folder, so that an archive of the folder holds a whole database even
// while other workstations write. The copies are what the archive reads in place of the live
// files; the live files' journals are left out (the copies already hold what they hold).
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QTemporaryDir>

class TQvBackupFile;

class DatabaseSnapshot {
  public:
    // Copies every database file of folder that exists; ok() is false when one cannot be copied.
    explicit DatabaseSnapshot(const QString& folder);
    bool ok() const { return ok_; }
    const QString& error() const { return error_; }
    // Makes the component read the copies in place of the live files and leave the journals out.
    void applyTo(TQvBackupFile& component) const;

  private:
    QTemporaryDir temp_;
    QHash<QString, QString> substitutes_;  // live path -> copy
    QSet<QString> excluded_;
    bool ok_ = true;
    QString error_;
};
