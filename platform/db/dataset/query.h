// TQuery: a dataset over the result of a local SQL statement written in the engine's dialect (see
// sqltranslator.h), with ":NAME" parameters.
//
// A result is read as the grid or the report asks for its rows (the first screen first), and
// stays the result of the moment it opened: any other statement on its connection (a write, a
// rollback, another query) makes it read its rest first. The types of computed columns are
// settled from the first rows (a later value that does not fit is kept as read). A live result is
// read whole at open. A live query
// (RequestLive) over one table writes edited rows back to that table by row id. ExecSQL runs
// statements that return no rows; RowsAffected tells how many rows they changed.
#pragma once

#include <QString>
#include <memory>

#include "platform/db/dataset/dataset.h"
#include "platform/db/dataset/params.h"
#include "platform/db/dataset/stringlist.h"

class TDataSource;

class TQuery : public TDataSet {
  public:
    TQuery();
    ~TQuery() override;

    const QString& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const QString& v);
    TStringList& SQL() { return sql_; }
    const TStringList& SQL() const { return sql_; }
    TParams& Params() { return params_; }
    TParam* ParamByName(const QString& name);
    int ParamCount() const { return params_.Count(); }
    // The parameter source: unbound parameters take the values of the same-named fields of its
    // dataset's current row, and the open query follows that row as it moves.
    TDataSource* DataSource() const { return dataSource_; }
    void SetDataSource(TDataSource* v);
    bool RequestLive() const { return requestLive_; }
    void SetRequestLive(bool v) { requestLive_ = v; }
    bool CanModify() const override;

    void Prepare();
    void UnPrepare();
    bool Prepared() const { return prepared_; }
    void ExecSQL();
    int RowsAffected() const { return rowsAffected_; }
    // The first value the last statement ExecSQL ran returned (an INSERT ... RETURNING), read on
    // the handle that wrote it; null when it returned none.
    const QVariant& Returned() const { return returned_; }
    // The statement as SQLite receives it (after translation).
    QString TranslatedSQL() const;

  protected:
    std::unique_ptr<zelvar::db::RowSource> openSource() override;
    void closeSource() override;
    std::int64_t writeRow(zelvar::db::Row& row, const zelvar::db::Row* old,
                          bool inserting) override;
    void deleteRow(const zelvar::db::Row& row) override;
    QString datasetKind() const override { return QStringLiteral("Query"); }

  private:
    class ParamLink;
    struct Impl;
    void sqlChanged();
    void paramSourceChanged();

    QString databaseName_;
    TStringList sql_;
    TParams params_;
    TDataSource* dataSource_ = nullptr;
    bool requestLive_ = false;
    bool prepared_ = false;
    int rowsAffected_ = -1;
    QVariant returned_;
    std::unique_ptr<ParamLink> paramLink_;
    std::unique_ptr<Impl> impl_;
};
