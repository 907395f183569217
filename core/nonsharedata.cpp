// The shared data module: which table each dataset opens, and its three rules.
#include "core/nonsharedata.h"

#include "core/mainglobals.h"
#include "core/messageboxprompts.h"
#include "core/sharedroutines.h"
#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"

// Set only at the end of the constructor, so it stays nullptr when OpenAll raises.
TNonShareData* NonShareData = nullptr;

// The scheme is trimmed first, so blanks around it do not change the answer. Otherwise only an
// exact match counts.
bool NumberingNeedsCustomCode(const QString& scheme) {
    static const QStringList withCode = {QStringLiteral("自訂1碼+年2碼+月1碼+日+流水號"),
                                         QStringLiteral("自訂1碼+年2碼+流水號"),
                                         QStringLiteral("年2碼月日+流水號+自訂1碼")};
    return withCode.contains(scheme.trimmed());
}

TNonShareData::TNonShareData(TDatabase* company) : company_(company) {
    const QString companyDb = company->DatabaseName();
    const QString shared = AliasConfig::SharedAlias();
    struct Spec {
        TTable* table;
        const char* name;
        const char* tableName;
        bool onShared;
    };
    // Each entry gives the object name, the connection and the physical table. The name differs
    // from the table where several datasets read one table: GOODS_N, GOODS_B and GOODS all read
    // GOODS.
    const Spec specs[] = {
        {&CFCLASS, "CFCLASS", "CFCLASS", false},
        {&SYSTEMS, "SYSTEMS", "SYSTEMS", false},
        {&SALES, "SALES", "SALES", false},
        {&GOODS_N, "GOODS_N", "GOODS", false},
        {&PHRASE01, "PHRASE01", "PHRASE01", false},
        {&CUSFAC, "CUSFAC", "CUSFAC", false},
        {&PHRASE03, "PHRASE03", "PHRASE03", false},
        {&STORE, "STORE", "STORE", false},
        {&BUYER, "BUYER", "BUYER", false},
        {&GOODS_B, "GOODS_B", "GOODS", false},
        {&GOODS, "GOODS", "GOODS", false},
        {&PHRASE02, "PHRASE02", "PHRASE02", false},
        {&PHRASE06, "PHRASE06", "PHRASE06", false},
        {&STOCK, "STOCK", "STOCK", false},
        {&PAYWAYS, "PAYWAYS", "PAYWAYS", false},
        {&GOODTYPE, "GOODTYPE", "GOODTYPE", false},
        {&COMPANY, "COMPANY", "COMPANY", true},
        {&HISTORY, "HISTORY", "HISTORY", false},
        {&PAYWAYS1, "PAYWAYS1", "PAYWAYS1", false},
        {&PAYWAYS2, "PAYWAYS2", "PAYWAYS2", false},
        {&PHRASE04, "PHRASE04", "PHRASE04", false},
        {&PHRASE05, "PHRASE05", "PHRASE05", false},
        {&PAPERKEY, "PAPERKEY", "PAPERKEY", false},
        {&tblCounter, "tblCounter", "ReceiveCounter", false},
        // USERA through the company connection: both aliases name one folder.
        {&tblUsera, "tblUsera", "Usera", false},
        {&tblPhrase08, "tblPhrase08", "Phrase08", false},
        {&tblPhrase09, "tblPhrase09", "Phrase09", false},
        {&tblStorePlace, "tblStorePlace", "StorePlace", false},
    };
    for (const Spec& s : specs) {
        s.table->SetName(QString::fromLatin1(s.name));
        s.table->SetDatabaseName(s.onShared ? shared : companyDb);
        s.table->SetTableName(QString::fromLatin1(s.tableName));
    }
    // GOODS_N and GOODS_B see only the GOODS rows of type N and B respectively. GOODS itself stays
    // unfiltered.
    GOODS_N.SetFilter(QStringLiteral("GOODSTYPE='N'"));
    GOODS_N.SetFiltered(true);
    GOODS_B.SetFilter(QStringLiteral("GOODSTYPE='B'"));
    GOODS_B.SetFiltered(true);
    // CHKPASS is not in DataSets, so neither OpenAll nor CloseAll opens or closes it.
    CHKPASS.SetName(QStringLiteral("CHKPASS"));
    CHKPASS.SetDatabaseName(shared);

    // The rules are attached before OpenAll, so they hold from the first edit.
    PAPERKEY.BeforePost = [this](TDataSet* ds) { PAPERKEYBeforePost(ds); };
    COMPANY.OnNewRecord = [this](TDataSet* ds) { COMPANYNewRecord(ds); };
    COMPANY.BeforeDelete = [this](TDataSet* ds) { COMPANYBeforeDelete(ds); };

    // The context is filled before the tables open. If OpenAll raises, the context already points
    // at the company connection while NonShareData stays nullptr.
    CoreContext& ctx = ProgramContext();
    ctx.database = company;
    ctx.prompts = MessageBoxPrompts::Instance();

    OpenAll();
    NonShareData = this;
}

TNonShareData::~TNonShareData() {
    // Each global is cleared only while it still refers to this instance, so destroying an older
    // instance does not clear a newer one.
    if (NonShareData == this) NonShareData = nullptr;
    if (ProgramContext().database == company_) ProgramContext().database = nullptr;
}

std::vector<TDataSet*> TNonShareData::DataSets() {
    // The same order as specs in the constructor; CHKPASS is left out.
    return {&CFCLASS,  &SYSTEMS,     &SALES,       &GOODS_N,      &PHRASE01, &CUSFAC,
            &PHRASE03, &STORE,       &BUYER,       &GOODS_B,      &GOODS,    &PHRASE02,
            &PHRASE06, &STOCK,       &PAYWAYS,     &GOODTYPE,     &COMPANY,  &HISTORY,
            &PAYWAYS1, &PAYWAYS2,    &PHRASE04,    &PHRASE05,     &PAPERKEY, &tblCounter,
            &tblUsera, &tblPhrase08, &tblPhrase09, &tblStorePlace};
}

void TNonShareData::OpenAll() {
    for (TDataSet* ds : DataSets()) ds->Open();
}

void TNonShareData::CloseAll() {
    for (TDataSet* ds : DataSets()) ds->Close();
}

void TNonShareData::PAPERKEYBeforePost(TDataSet* ds) {
    // Both conditions must hold. A scheme that needs a code with a blank Custom field shows the
    // message, and Abort ends the post.
    if (NumberingNeedsCustomCode(ds->FieldByName("AKIND")->AsString()) &&
        ds->FieldByName("Custom")->AsString().trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("選擇此種編碼方式必須輸入代碼!"), kProductName, 1);
        Abort();
    }
}

void TNonShareData::COMPANYNewRecord(TDataSet*) {
    // The refusal comes as soon as a new record is started, before anything is typed.
    ShowMsg(QStringLiteral("公司檔資料只允許修改,不允許新增!!!......"), kProductName, 1);
    Abort();
}

void TNonShareData::COMPANYBeforeDelete(TDataSet*) {
    ShowMsg(QStringLiteral("公司檔資料只允許修改,不允許刪除!!!......"), kProductName, 1);
    Abort();
}
