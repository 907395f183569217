// MaxIdDraw: an internal id drawn as MAX(id)+1 inside a write transaction that stays open until the
// new row is written, so two workstations saving at once never draw the same id. The caller's
// open transaction (a document form's) is joined instead; it already holds the write lock.
#pragma once

#include <QString>

class TDatabase;

class MaxIdDraw {
  public:
    MaxIdDraw() = default;
    ~MaxIdDraw();
    MaxIdDraw(const MaxIdDraw&) = delete;
    MaxIdDraw& operator=(const MaxIdDraw&) = delete;

    // Begins (or joins) the transaction and returns MAX(field)+1 of table; 1 for an empty table.
    int Draw(TDatabase& db, const QString& table, const QString& field);
    // Ends a transaction this draw began; nothing for a joined one or when none is pending.
    void Commit();
    void Rollback();
    bool Pending() const { return db_ != nullptr; }

  private:
    TDatabase* db_ = nullptr;
    bool own_ = false;
};
