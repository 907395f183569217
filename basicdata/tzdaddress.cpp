// The address builder's data module: postal tables on their own connection and the linking
// rules between the city, the district and the four lower lists.
#include "basicdata/tzdaddress.h"

#include "core/corecontext.h"
#include "core/mainglobals.h"
#include "platform/db/aliasconfig.h"
#include "platform/db/databaseerror.h"

// The module pointer the dialog reads through; Ensure sets it, and the destructor clears it only
// when it still points at this object.
TzdAddress* zdAddress = nullptr;

// The connection is opened first because each table copies its database name from Main in the loop
// below.
TzdAddress::TzdAddress() : Main(QStringLiteral("Main"), AliasConfig::BaseAlias()) {
    Main.Open();
    TTable* tables[] = {&ADDRESS1, &ADDRESS2, &ADDRESS3, &ADDRESS4, &ADDRESS5, &ADDRESS6};
    for (int i = 0; i < 6; ++i) {
        tables[i]->SetName(QStringLiteral("ADDRESS%1").arg(i + 1));
        tables[i]->SetDatabaseName(Main.DatabaseName());
        tables[i]->SetTableName(QStringLiteral("ADDRESS%1").arg(i + 1));
        tables[i]->SetReadOnly(true);
    }
    ADDRESS1.SetIndexFieldNames(QStringLiteral("TheName"));
    // Districts are indexed by city id then name and follow DataSource1, so the district list
    // shows only the rows whose ID1 matches the current city.
    ADDRESS2.SetIndexFieldNames(QStringLiteral("ID1;TheName"));
    ADDRESS2.SetMasterSource(&DataSource1);
    ADDRESS2.SetMasterFields(QStringLiteral("ID1"));
    // The lower four lists start linked to the city, matching the initial value of link_.
    linkLower(LinkedToCity);
    ADDRESS1.BeforeScroll = [this](TDataSet*) { CityRule(); };
    // The district list follows the city without a scroll of its own here; the city's move is
    // over once the city list has moved, and so is the mark's reason.
    ADDRESS1.AfterScroll = [this](TDataSet*) { skipDistrictMove_ = false; };
    ADDRESS2.BeforeScroll = [this](TDataSet*) { DistrictRule(); };
    // If any table fails to open, all six are closed in reverse order before the exception goes
    // on, so Ensure never keeps a half-open module.
    try {
        for (TTable* t : tables) t->Open();
    } catch (...) {
        for (int i = 5; i >= 0; --i) tables[i]->Close();
        throw;
    }
}

TzdAddress::~TzdAddress() {
    // The handlers are dropped before the tables close, so the rules cannot run on an object that
    // is being destroyed.
    ADDRESS1.BeforeScroll = nullptr;
    ADDRESS1.AfterScroll = nullptr;
    ADDRESS2.BeforeScroll = nullptr;
    // The lower lists close first, then the district list, then the city list: each detail table
    // closes before its master.
    ADDRESS6.Close();
    ADDRESS5.Close();
    ADDRESS4.Close();
    ADDRESS3.Close();
    ADDRESS2.Close();
    ADDRESS1.Close();
    for (TTable* t : {&ADDRESS2, &ADDRESS3, &ADDRESS4, &ADDRESS5, &ADDRESS6})
        t->SetMasterSource(nullptr);
    if (zdAddress == this) zdAddress = nullptr;
}

bool TzdAddress::Ensure() {
    if (zdAddress) return true;
    try {
        // When the constructor throws, zdAddress stays null and the next call tries again;
        // exceptions other than EDatabaseError pass on to the caller.
        zdAddress = new TzdAddress;
    } catch (const EDatabaseError&) {
        ProgramContext().tell(QStringLiteral("資料庫未完成更新動作!\r請退出程式並重新更新!"));
        return false;
    }
    return true;
}

void TzdAddress::linkLower(TLowerLink link) {
    link_ = link;
    const bool district = link == LinkedToDistrict;
    for (TTable* t : {&ADDRESS3, &ADDRESS4, &ADDRESS5, &ADDRESS6}) {
        // The master source is detached while the index and master fields change and is attached
        // again afterwards. For a district link the key is ID1;ID2 against DataSource2; for a city
        // link it is ID1 against DataSource1.
        t->SetMasterSource(nullptr);
        t->SetIndexFieldNames(district ? QStringLiteral("ID1;ID2;TheName")
                                       : QStringLiteral("ID1;TheName"));
        t->SetMasterFields(district ? QStringLiteral("ID1;ID2") : QStringLiteral("ID1"));
        t->SetMasterSource(district ? &DataSource2 : &DataSource1);
    }
}

void TzdAddress::CityRule() {
    // The mark is set before the city moves. When ADDRESS2 then follows its master and scrolls,
    // DistrictRule consumes the mark and keeps the city link. If the district list does not
    // scroll, ADDRESS1's AfterScroll clears the mark.
    skipDistrictMove_ = true;
    if (link_ == LinkedToDistrict) linkLower(LinkedToCity);
}

void TzdAddress::DistrictRule() {
    if (skipDistrictMove_) {
        skipDistrictMove_ = false;
        return;
    }
    // The lists are relinked only when the link actually changes, because linkLower resets the
    // index and master fields of four tables.
    if (link_ == LinkedToCity) linkLower(LinkedToDistrict);
}
