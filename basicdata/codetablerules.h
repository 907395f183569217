// CodeTableRules: the save and delete rules of the code-table forms (grades, warehouses,
// salespeople, keepers and buyers, goods categories), apart from their widgets. Refusals show a
// message box and end the action with the silent abort.
#pragma once

#include <QString>

#include "basicdata/maxiddraw.h"

class TDataSet;
class TDatabase;

class CodeTableRules {
  public:
    // MAX(field)+1 of table without a lock: the id shown while a new row is typed.
    static int ProposedId(TDatabase& db, const QString& table, const QString& field);

    // A new row of STORE, SALES or BUYER: the id field := MAX+1, drawn under the write lock that
    // stays until IdPosted (or IdPostFailed).
    void DrawId(TDataSet& ds, const QString& table, const QString& field);
    void IdPosted() { idDraw_.Commit(); }
    void IdPostFailed() { idDraw_.Rollback(); }

    // A grade row with both fields empty is dropped without a message: true when the save must
    // be turned into a cancel.
    static bool GradeIsEmpty(TDataSet& cfclass);

    // The first document or customer that uses the salesperson refuses the delete, named.
    static void SalesDeleteCheck(TDatabase& db, int salesId);

    // Category id proposed for a new row: the highest + 1, 1 for an empty table.
    static int NextCategoryId(TDatabase& db);
    // The category save checks; idText is what the user typed as the id (digits only,
    // 1 to 2147483647). On success TypeID holds the id.
    static void CategoryBeforePost(TDataSet& phrase01, const QString& idText);
    // Goods of the category refuse its delete.
    static void CategoryDeleteCheck(TDatabase& db, int typeId);

  private:
    MaxIdDraw idDraw_;
};
