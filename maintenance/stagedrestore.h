// StagedRestore: restores an archive without ever touching the live files until the result is
// known to be whole. Every file goes into a new folder beside the folder it belongs to; what the
// archive does not replace is carried over as hard links; a database restored there must open
// with a schema version this program reads and pass integrity_check; only then each staged
// folder takes the place of its live one in one atomic exchange. A failure or a kill at any
// point leaves the live folders as they were (at worst a staging folder stays behind).
#pragma once

#include <QHash>
#include <QSet>
#include <QString>

class TQvBackupFile;

class StagedRestore {
  public:
    explicit StagedRestore(TQvBackupFile& component) : component_(component) {}
    ~StagedRestore();
    // Restores archiveName as the component's Restore does (targetDir empty: the stored paths).
    // False on any failure, the live folders untouched. Raises EBackupError as Restore does, after
    // removing the staging folders.
    bool Run(const QString& archiveName, const QString& targetDir);

    // A database file of a staged folder opens and is whole: user_version between 0 and the
    // program's schema version, tables present, integrity_check "ok".
    static bool DatabaseIsWhole(const QString& file);

  private:
    QString stageFor(const QString& folder);
    bool carryOver(const QString& from, const QString& to, const QSet<QString>& restored);
    bool verify(const QString& stage, const QSet<QString>& restored);
    void removeStages();

    TQvBackupFile& component_;
    QHash<QString, QString> stages_;          // live folder -> staging folder
    QHash<QString, QSet<QString>> restored_;  // live folder -> file names restored into its stage
    bool stageFailed_ = false;
};
