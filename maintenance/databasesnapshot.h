// DatabaseSnapshot: the database files of a folder as one commit left each, so that an archive of
// the folder holds whole databases even while other workstations write. Each file's read
// transaction starts when the snapshot is made and its pages stream into the archive in place of
// the live file, with no copy first; a file that cannot be read so (another connection holds an
// older state, or a rollback journal) is copied through SQLite's online backup beforehand. The
// live files' journals are left out (the snapshot already holds what they hold).
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <memory>

class TQvBackupFile;
class TBackupSource;
class QTemporaryDir;

class DatabaseSnapshot {
  public:
    // Fixes the snapshot of every database file of folder that exists; ok() is false when one
    // cannot be read.
    explicit DatabaseSnapshot(const QString& folder);
    ~DatabaseSnapshot();
    bool ok() const { return ok_; }
    const QString& error() const { return error_; }
    // Makes the component read the snapshots in place of the live files and leave the journals
    // out. A snapshot is read once: a second backup from it fails.
    void applyTo(TQvBackupFile& component) const;

  private:
    QHash<QString, std::shared_ptr<TBackupSource>> streams_;  // live path -> its snapshot
    QSet<QString> excluded_;
    std::unique_ptr<QTemporaryDir> temp_;  // copies of databases that cannot be read in place
    bool ok_ = true;
    QString error_;
};
