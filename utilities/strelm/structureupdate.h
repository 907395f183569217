// StructureUpdate: the run of the structure-update program, without windows. It brings a company
// database of an older program to the program's current tables through the same schema upgrade
// the main program runs at start (SchemaRegistry::Upgrade: missing tables with their seed rows,
// missing fields and indexes, fields kept in an older shape), gives the fields it added their
// first values, and then repairs the data as every run does.
//
// Each group of steps is one transaction: a failure leaves the database as it was before that
// group and names the group. The fills of added fields run inside the upgrade's own transaction,
// so a run killed at any point and run again ends as one clean run would. Before anything is
// written the run copies the database, consistently, into a folder beside it.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TDatabase;
class UserPrompts;

class StructureUpdate {
  public:
    // alias: the alias of the database folder to update.
    StructureUpdate(QString alias, UserPrompts* prompts);

    // The overall position (0 to kOverall) after each group, and the position inside a long step.
    static constexpr int kOverall = 73;
    std::function<void(int position)> overall;
    std::function<void(int done, int total)> single;

    // Runs every group; skipTotals leaves the customers' and vendors' totals as they are. True
    // when every group succeeded; the closing or failure message has been told.
    bool Run(bool skipTotals);

    QString SnapshotFolder() const { return snapshot_; }
    QString FailedGroup() const { return failedGroup_; }

    // The texts of the program.
    static QString SuccessText() {
        return QStringLiteral("更新成功！ ( Kestrin )\r\n\r\n謝謝您的使用。");
    }
    static QString MissingTableText(const QString& file);
    static QString IndexFailureText(const QString& name);

  private:
    void snapshot();
    void reportMissingTables(TDatabase& db);
    void fillAdded(TDatabase& db, const QStringList& added);
    void seeds(TDatabase& db);
    void prepayDates(TDatabase& db);
    void totals(TDatabase& db);
    void repairs(TDatabase& db);
    bool group(TDatabase& db, const QString& name, int position, const std::function<void()>& work,
               bool ownTransaction = true);
    void tell(const QString& text) const;

    QString alias_;
    QString folder_;
    UserPrompts* prompts_;
    QString snapshot_;
    QString failedGroup_;
};
