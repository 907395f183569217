// TNonShareData: the tables many forms of one company share, opened once per run on the company
// connection as the sign-in left it (the company table and the rights query on the shared alias),
// with the rules that hold for every form editing through them: a numbering scheme with a custom
// code needs the code, and company rows are edited only, never added or deleted.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/query.h"
#include "platform/db/dataset/table.h"

class TDatabase;

class TNonShareData {
  public:
    // Opens every table on the company connection company (database name "ZELVAR") and fills the
    // program's context. A table that cannot be opened raises, and start-up ends with it.
    explicit TNonShareData(TDatabase* company);
    ~TNonShareData();
    TNonShareData(const TNonShareData&) = delete;
    TNonShareData& operator=(const TNonShareData&) = delete;

    // Every table of the module, in the order they open; backup and restore close and reopen them.
    std::vector<TDataSet*> DataSets();
    void OpenAll();
    void CloseAll();

    TTable CFCLASS, SYSTEMS, SALES, GOODS_N, PHRASE01, CUSFAC, PHRASE03, STORE, BUYER, GOODS_B,
        GOODS, PHRASE02, PHRASE06, STOCK, PAYWAYS, GOODTYPE, COMPANY, HISTORY, PAYWAYS1, PAYWAYS2,
        PHRASE04, PHRASE05, PAPERKEY, tblCounter, tblUsera, tblPhrase08, tblPhrase09, tblStorePlace;
    TQuery CHKPASS;

    TDataSource DataSource1{&CFCLASS}, DataSource2{&SALES}, SALESRC{&SALES}, STORESRC{&STORE},
        BUYERSRC{&BUYER}, PAYWAYSRC{&PAYWAYS}, PAYWAYSRC1{&PAYWAYS1}, PAYWAYSRC2{&PAYWAYS2},
        dsPhrase08{&tblPhrase08}, dsPhrase09{&tblPhrase09}, dsPhrase04;

    // The rules, as the datasets' events run them.
    void PAPERKEYBeforePost(TDataSet* dataSet);
    void COMPANYNewRecord(TDataSet* dataSet);
    void COMPANYBeforeDelete(TDataSet* dataSet);

  private:
    TDatabase* company_;
};

// The one instance of the running program; nullptr before it is made.
extern TNonShareData* NonShareData;

// The schemes whose numbers carry a custom code.
bool NumberingNeedsCustomCode(const QString& scheme);
