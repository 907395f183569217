// TBatchMove: copies the rows of a source dataset into a destination table.
//   batCopy: the destination is replaced by a table of the source's structure holding its rows;
//   batAppend: rows are appended (fields matched by name);
//   batAppendUpdate / batUpdate / batDelete: by the destination's primary key.
#pragma once

#include <QString>

class TDataSet;
class TTable;

enum TBatchMode { batAppend, batUpdate, batAppendUpdate, batDelete, batCopy };

class TBatchMove {
  public:
    TDataSet* Source() const { return source_; }
    void SetSource(TDataSet* v) { source_ = v; }
    TTable* Destination() const { return destination_; }
    void SetDestination(TTable* v) { destination_ = v; }
    TBatchMode Mode() const { return mode_; }
    void SetMode(TBatchMode v) { mode_ = v; }
    void Execute();
    int MovedCount() const { return moved_; }

  private:
    TDataSet* source_ = nullptr;
    TTable* destination_ = nullptr;
    TBatchMode mode_ = batAppend;
    int moved_ = 0;
};
