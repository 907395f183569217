// Dataset events in the engine's order, refusals from Before-events, the error events with fail,
// abort and retry, and posting when moving off a modified record.
#include "dbfixture.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/datalink.h"
#include "platform/db/dataset/datasource.h"

namespace {

// Each event handler of t appends its own name to log, so the tests compare the exact order in
// which the events fire.
class Events : public OnBothEngines<> {
  protected:
    TTable t;
    QStringList log;

    void SetUp() override {
        DbFixture::SetUp();
        if (IsSkipped()) return;
        createGoods();
        // Two rows, IDs 1 and 2, with distinct GOODSNO values 'A' and 'B'.
        exec("INSERT INTO GOODS (GOODSID, GOODSNO) VALUES (1, 'A')");
        exec("INSERT INTO GOODS (GOODSID, GOODSNO) VALUES (2, 'B')");
        t.SetName("Table1");
        t.SetDatabaseName("ZELVAR");
        t.SetTableName("GOODS");
        // The name is a string literal, so the pointer captured in each handler stays valid for
        // the life of the test.
        auto note = [this](const char* name) { return [this, name](TDataSet*) { log << name; }; };
        t.BeforeOpen = note("BeforeOpen");
        t.AfterOpen = note("AfterOpen");
        t.BeforeClose = note("BeforeClose");
        t.AfterClose = note("AfterClose");
        t.BeforeInsert = note("BeforeInsert");
        t.AfterInsert = note("AfterInsert");
        t.BeforeEdit = note("BeforeEdit");
        t.AfterEdit = note("AfterEdit");
        t.BeforePost = note("BeforePost");
        t.AfterPost = note("AfterPost");
        t.BeforeCancel = note("BeforeCancel");
        t.AfterCancel = note("AfterCancel");
        t.BeforeDelete = note("BeforeDelete");
        t.AfterDelete = note("AfterDelete");
        t.BeforeScroll = note("BeforeScroll");
        t.AfterScroll = note("AfterScroll");
        t.OnNewRecord = note("OnNewRecord");
    }

    void TearDown() override {
        // Closing the table before the fixture's teardown closes it while its database still
        // exists.
        t.Close();
        DbFixture::TearDown();
    }
};

}  // namespace

TEST_P(Events, OpenScrollClose) {
    t.Open();
    t.Next();
    t.Close();
    // Open is followed by one AfterScroll with no BeforeScroll; Next fires both scroll events, and
    // Close fires none.
    EXPECT_EQ(log, QStringList({"BeforeOpen", "AfterOpen", "AfterScroll", "BeforeScroll",
                                "AfterScroll", "BeforeClose", "AfterClose"}));
}

TEST_P(Events, InsertPostEditCancelDelete) {
    t.Open();
    // Clearing the log keeps the open's events out of the comparison.
    log.clear();
    t.Append();
    EXPECT_EQ(t.State(), dsInsert);
    t.FieldByName("GOODSID")->SetAsInteger(3);
    t.Post();
    EXPECT_EQ(log, QStringList({"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert",
                                "AfterScroll", "BeforePost", "AfterPost"}));
    log.clear();
    t.Edit();
    t.FieldByName("GOODSNO")->SetAsString("C");
    t.Cancel();
    EXPECT_EQ(log, QStringList({"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel"}));
    log.clear();
    t.Delete();
    // Delete brackets its scroll events between BeforeDelete and AfterDelete. Three rows less the
    // deleted one leaves 2.
    EXPECT_EQ(log, QStringList({"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
    EXPECT_EQ(t.RecordCount(), 2);
}

TEST_P(Events, OnNewRecordRunsInInsertStateAndItsValuesAreNotAChange) {
    t.OnNewRecord = [](TDataSet* ds) {
        EXPECT_EQ(ds->State(), dsInsert);
        // A value set in OnNewRecord does not mark the record as modified.
        ds->FieldByName("GOODSTYPE")->SetAsString("N");
    };
    t.Open();
    t.Append();
    EXPECT_EQ(t.FieldByName("GOODSTYPE")->AsString(), "N");
    EXPECT_FALSE(t.Modified());
    t.First();  // moving off an unmodified new record cancels it
    EXPECT_EQ(t.State(), dsBrowse);
    // The cancelled row was never written, so the count stays at 2.
    EXPECT_EQ(t.RecordCount(), 2);
}

TEST_P(Events, MovingOffAModifiedRecordPostsIt) {
    t.Open();
    t.Edit();
    t.FieldByName("GOODSNAME")->SetAsString("changed");
    t.Next();
    EXPECT_EQ(t.State(), dsBrowse);
    EXPECT_EQ(scalar("SELECT GOODSNAME FROM GOODS WHERE GOODSID = 1").toString(), "changed");
    t.Append();
    t.FieldByName("GOODSID")->SetAsInteger(9);
    // Leaving the appended row by First posts it, making three rows, even though only GOODSID was
    // set.
    t.First();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GOODS").toInt(), 3);
}

TEST_P(Events, AbortInBeforeEventsLeavesTheDatasetAsItWas) {
    t.BeforeOpen = [](TDataSet*) { Abort(); };
    // Abort raises EAbort, and the dataset stays as it was before the call.
    EXPECT_THROW(t.Open(), EAbort);
    EXPECT_FALSE(t.Active());
    t.BeforeOpen = nullptr;
    t.Open();
    t.BeforeClose = [](TDataSet*) { Abort(); };
    EXPECT_THROW(t.Close(), EAbort);
    EXPECT_TRUE(t.Active());
    EXPECT_EQ(t.FieldByName("GOODSID")->AsInteger(), 1);
    t.BeforeClose = nullptr;
    t.BeforeInsert = [](TDataSet*) { Abort(); };
    EXPECT_THROW(t.Append(), EAbort);
    EXPECT_EQ(t.State(), dsBrowse);
    t.BeforeInsert = nullptr;
    // An abort in OnNewRecord also undoes the insert and returns to browsing.
    t.OnNewRecord = [](TDataSet*) { Abort(); };
    EXPECT_THROW(t.Insert(), EAbort);
    EXPECT_EQ(t.State(), dsBrowse);
    t.OnNewRecord = nullptr;

    t.Append();
    t.FieldByName("GOODSID")->SetAsInteger(5);
    // Any exception from BeforePost, not only EAbort, keeps the row in insert state with its
    // values.
    t.BeforePost = [](TDataSet*) { throw EDatabaseError(dbeGeneral, "refused"); };
    EXPECT_THROW(t.Post(), EDatabaseError);
    EXPECT_EQ(t.State(), dsInsert);
    EXPECT_EQ(t.FieldByName("GOODSID")->AsInteger(), 5);
    t.BeforePost = nullptr;
    t.Cancel();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GOODS").toInt(), 2);

    t.BeforeDelete = [](TDataSet*) { Abort(); };
    EXPECT_THROW(t.Delete(), EAbort);
    EXPECT_EQ(t.RecordCount(), 2);
    t.BeforeDelete = nullptr;
    t.BeforeEdit = [](TDataSet*) { Abort(); };
    EXPECT_THROW(t.Edit(), EAbort);
    EXPECT_EQ(t.State(), dsBrowse);
    t.BeforeEdit = nullptr;
    t.BeforeCancel = [](TDataSet*) { Abort(); };
    t.Edit();
    EXPECT_THROW(t.Cancel(), EAbort);
    // An aborted Cancel leaves the edit in progress.
    EXPECT_EQ(t.State(), dsEdit);
    t.BeforeCancel = nullptr;
    t.Cancel();
    t.BeforeScroll = [](TDataSet*) { Abort(); };
    EXPECT_THROW(t.Next(), EAbort);
    // A refused scroll keeps the cursor on ID 1.
    EXPECT_EQ(t.FieldByName("GOODSID")->AsInteger(), 1);
}

TEST_P(Events, PostErrorFailAbortRetry) {
    t.Open();
    int calls = 0;
    TDataAction answer = daFail;
    // On daRetry the handler changes GOODSNO to an unused value, so the repeated post can succeed.
    t.OnPostError = [&](TDataSet* ds, EDatabaseError& e, TDataAction& action) {
        ++calls;
        EXPECT_EQ(e.Code(), dbeKeyViolation);
        action = answer;
        if (answer == daRetry) {
            ds->FieldByName("GOODSNO")->SetAsString("Z");  // mend and write again
        }
    };
    t.Append();
    t.FieldByName("GOODSID")->SetAsInteger(7);
    t.FieldByName("GOODSNO")->SetAsString("A");  // unique index PM_GOODNO
    // daFail rethrows the key violation and keeps the row being inserted.
    EXPECT_THROW(t.Post(), EDatabaseError);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t.State(), dsInsert);
    answer = daAbort;
    // daAbort turns the error into a silent EAbort; the row is still in insert state.
    EXPECT_THROW(t.Post(), EAbort);
    EXPECT_EQ(t.State(), dsInsert);
    answer = daRetry;
    // The handler runs again, mends GOODSNO to 'Z' and asks for a retry, so this post succeeds.
    t.Post();
    EXPECT_EQ(t.State(), dsBrowse);
    EXPECT_EQ(scalar("SELECT GOODSID FROM GOODS WHERE GOODSNO = 'Z'").toInt(), 7);
}

// Edit and Delete of a row that another user deleted behind the cursor fail; their error events
// answer fail (the error), abort (silent) or retry (the operation runs again), and the dataset
// stays browsing on its rows.
TEST_P(Events, EditAndDeleteErrorsFailAbortRetry) {
    struct Case {
        const char* name;
        // A pointer to member lets the same loop set OnEditError or OnDeleteError.
        TDataSet::TDataSetErrorEvent TDataSet::*event;
        std::function<void(TDataSet&)> op;
    };
    const std::vector<Case> cases = {
        {"edit", &TDataSet::OnEditError, [](TDataSet& ds) { ds.Edit(); }},
        {"delete", &TDataSet::OnDeleteError, [](TDataSet& ds) { ds.Delete(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM GOODS");
        exec("INSERT INTO GOODS (GOODSID, GOODSNO) VALUES (1, 'A')");
        exec("INSERT INTO GOODS (GOODSID, GOODSNO) VALUES (2, 'B')");
        // The table is opened while row 1 still exists, so the cursor holds a row that the next
        // line deletes.
        t.Open();
        exec("DELETE FROM GOODS WHERE GOODSID = 1");  // another user, behind the cursor
        std::vector<TDataAction> answers;
        int calls = 0;
        t.*c.event = [&](TDataSet*, EDatabaseError& e, TDataAction& action) {
            EXPECT_EQ(e.Code(), dbeRecordNotFound);
            // calls keeps counting across the three tries, so each answers list repeats the
            // earlier answers. The second try reads index 1, and the third reads indexes 2 and 3.
            // at() throws if the handler is called more often than listed.
            action = answers.at(static_cast<size_t>(calls++));
        };
        answers = {daFail};
        EXPECT_THROW(c.op(t), EDatabaseError);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(t.State(), dsBrowse);
        answers = {daFail, daAbort};
        EXPECT_THROW(c.op(t), EAbort);
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(t.State(), dsBrowse);
        answers = {daFail, daAbort, daRetry, daFail};  // the retry runs it again, and fails again
        EXPECT_THROW(c.op(t), EDatabaseError);
        EXPECT_EQ(calls, 4);
        EXPECT_EQ(t.State(), dsBrowse);
        // The cursor stays on its stale row 1, and only row 2 remains in the table.
        EXPECT_EQ(t.FieldByName("GOODSID")->AsInteger(), 1);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM GOODS").toInt(), 1);
        // The handler is cleared so that the next case starts without it.
        t.*c.event = nullptr;
        t.Close();
    }
}

TEST_P(Events, EditOfAnEmptyDatasetInserts) {
    exec("DELETE FROM GOODS");
    t.Open();
    t.Edit();
    // With no record to edit, Edit switches to inserting.
    EXPECT_EQ(t.State(), dsInsert);
}

TEST_P(Events, DataSourceNotifiesLinksAndSubscribers) {
    TDataSource src(&t);
    QStringList seen;
    src.OnStateChange = [&](TDataSource* s) { seen << QString("state %1").arg(s->State()); };
    // A null field means the whole record changed.
    src.OnDataChange = [&](TDataSource*, TField* f) {
        seen << (f ? "field " + f->FieldName() : QString("record"));
    };
    int updates = 0;
    const int id =
        src.Subscribe([&](TDataEvent e, TField*, int) { updates += e == deUpdateRecord; });
    t.Open();
    seen.clear();
    t.Edit();
    t.FieldByName("GOODSNAME")->SetAsString("x");
    t.Post();
    EXPECT_TRUE(seen.contains(QString("state %1").arg(dsEdit)));
    EXPECT_TRUE(seen.contains("field GOODSNAME"));
    EXPECT_TRUE(seen.contains(QString("state %1").arg(dsBrowse)));
    EXPECT_EQ(updates, 1);
    src.Unsubscribe(id);
    // src.Edit() puts the dataset into edit only while AutoEdit is on.
    src.SetAutoEdit(true);
    src.Edit();
    EXPECT_EQ(t.State(), dsEdit);
    t.Cancel();
    src.SetAutoEdit(false);
    src.Edit();
    EXPECT_EQ(t.State(), dsBrowse);
    seen.clear();
    // While controls are disabled, the scrolls notify nobody. EnableControls then sends one record
    // change.
    t.DisableControls();
    t.Next();
    t.Prior();
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_TRUE(t.ControlsDisabled());
    t.EnableControls();
    EXPECT_EQ(seen, QStringList({"record"}));
    // A disabled source shows its links an inactive dataset: no record changes, no auto edit.
    src.SetEnabled(false);
    EXPECT_EQ(src.State(), dsInactive);
    seen.clear();
    t.Next();
    EXPECT_TRUE(seen.isEmpty());
    src.SetAutoEdit(true);
    src.Edit();
    EXPECT_EQ(t.State(), dsBrowse);
    src.SetEnabled(true);
    EXPECT_EQ(src.State(), dsBrowse);
    src.Edit();
    EXPECT_EQ(t.State(), dsEdit);
    t.Cancel();
}

ZELVAR_ON_BOTH_ENGINES(Events);
