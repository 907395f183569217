// Partner rows: the save checks in their order on both sides, the list statement with the query
// conditions (bound texts, refused non-numbers), copy and paste, delete and the text export.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "basicdata/cusfacexport.h"
#include "basicdata/cusfaclistquery.h"
#include "basicdata/cusfacrules.h"
#include "partnerfixture.h"
#include "platform/db/dataset/abort.h"
#include "platform/text/big5.h"

namespace {

class CusfacRulesTest : public PartnerFixture {
  protected:
    // Adds a row through the rules as the form does; true when it was saved.
    bool add(const PartnerKind& kind, const QVariantMap& values) {
        // A single rules object serves both hooks, as on the form. Table1NewRecord fills the
        // defaults on Append, and Table1BeforePost runs the checks in order.
        CusfacRules rules(kind, *db_);
        TTable t;
        t.SetDatabaseName(db_->DatabaseName());
        t.SetTableName("CUSFAC");
        t.OnNewRecord = [&](TDataSet* ds) { rules.Table1NewRecord(ds); };
        t.BeforePost = [&](TDataSet* ds) { rules.Table1BeforePost(ds); };
        t.Open();
        t.Append();
        // The values are set after Append, so they override whatever Table1NewRecord filled in.
        for (auto it = values.begin(); it != values.end(); ++it)
            t.FieldByName(it.key())->SetValue(it.value());
        try {
            t.Post();
            return true;
        } catch (const EAbort&) {
            // A refused Post must leave the row in insert so the user can correct it.
            EXPECT_EQ(t.State(), dsInsert) << "a refused row stays in editing";
            return false;
        }
    }

    QStringList listed(const CusfacListQuery& q, int* count = nullptr) {
        TQuery list;
        list.SetDatabaseName(db_->DatabaseName());
        // ApplyList writes the list statement and its bound values into the query.
        q.ApplyList(list);
        list.Open();
        QStringList numbers;
        for (; !list.Eof(); list.Next()) numbers << list.FieldByName("CUSFACNO")->AsString();
        if (count) {
            TQuery c;
            c.SetDatabaseName(db_->DatabaseName());
            // ApplyCount builds a count from the same conditions, so its single field must equal
            // the number of listed rows.
            q.ApplyCount(c);
            c.Open();
            *count = c.Fields()[0]->AsInteger();
        }
        return numbers;
    }
};

TEST_F(CusfacRulesTest, SaveChecksRefuseInTheirOrderWithTheirMessages) {
    partner(1, "C001", "大華文具");
    struct Case {
        const char* name;
        const PartnerKind& kind;
        QVariantMap values;
        bool saved;
        QStringList messages;
    };
    const QString reminder =
        "沒事!!只是提醒你,此公司名稱 大華文具 在檔案內己經存在,請按任一鍵後繼續!";
    // The cases run in order against the same table. Only the rows marked saved are written, and
    // each case starts with an empty box log. The first failing check is the only message shown.
    const Case cases[] = {
        {"vendor letter on the customer form",
         PartnerKind::Customer(),
         {{"CUSFACNO", "F001"}, {"SALESID", 1}},
         false,
         {"客戶編號 F001 第一個字元不為C!!"}},
        {"neither C nor F", PartnerKind::Customer(), {{"CUSFACNO", "X001"}}, false, {"編號錯誤！"}},
        {"empty number", PartnerKind::Customer(), {{"CUSFACNO", ""}}, false, {"編號錯誤！"}},
        {"duplicate number",
         PartnerKind::Customer(),
         {{"CUSFACNO", "C001"}, {"SALESID", 1}},
         false,
         {"客戶編號 C001 資料已經重複!"}},
        {"no salesperson",
         PartnerKind::Customer(),
         {{"CUSFACNO", "C002"}},
         false,
         {"負責業務未輸入, 請點選一個負責業務!!!"}},
        {"unknown salesperson",
         PartnerKind::Customer(),
         {{"CUSFACNO", "C002"}, {"SALESID", 99}},
         false,
         {"負責業務未輸入, 請點選一個負責業務!!!"}},
        {"days after delivery below one half",
         PartnerKind::Customer(),
         {{"CUSFACNO", "C002"}, {"SALESID", 1}, {"GETWAY", "A"}, {"GETDAY", 0.4}},
         false,
         {"請輸入貨到後日數!"}},
        {"month-end day zero",
         PartnerKind::Customer(),
         {{"CUSFACNO", "C002"}, {"SALESID", 1}, {"GETWAY", "M"}, {"GETDAY", 0}},
         false,
         {"請輸入月結日!"}},
        {"cash with no day",
         PartnerKind::Customer(),
         {{"CUSFACNO", "C002"}, {"SALESID", 1}, {"GETWAY", "C"}},
         true,
         {}},
        {"duplicate name only reminds",
         PartnerKind::Customer(),
         {{"CUSFACNO", "C003"}, {"SALESID", 1}, {"CORP", "大華文具"}},
         true,
         {reminder}},
        {"customer letter on the vendor form",
         PartnerKind::Vendor(),
         {{"CUSFACNO", "C009"}},
         false,
         {"廠商編號 C009 第一個字元不為F!!"}},
        {"vendor without salesperson", PartnerKind::Vendor(), {{"CUSFACNO", "F002"}}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_->Clear();
        // A case that saves shows no message or only the reminder. A refused case shows exactly
        // one message.
        EXPECT_EQ(add(c.kind, c.values), c.saved);
        EXPECT_EQ(boxes_->Texts(), c.messages);
    }
    // Ids are drawn as highest plus one, in the order the rows were saved.
    EXPECT_EQ(scalar("SELECT CUSFACID FROM CUSFAC WHERE CUSFACNO='C002'").toInt(), 2);
    // C001 is 1. The saved rows C002, C003 and F002 get 2, 3 and 4, while the refused rows draw no
    // id.
    EXPECT_EQ(scalar("SELECT CUSFACID FROM CUSFAC WHERE CUSFACNO='F002'").toInt(), 4);
    // MARKSTOP was not given for F002, yet it is stored as 'False'.
    EXPECT_EQ(scalar("SELECT MARKSTOP FROM CUSFAC WHERE CUSFACNO='F002'").toString(), "False");
}

TEST_F(CusfacRulesTest, FirstPartnerOfAnEmptyTableGetsIdOne) {
    // With no partners the highest id counts as 0, so the first id is 1.
    EXPECT_TRUE(add(PartnerKind::Customer(), {{"CUSFACNO", "C001"}, {"SALESID", 1}}));
    EXPECT_EQ(scalar("SELECT CUSFACID FROM CUSFAC").toInt(), 1);
}

TEST_F(CusfacRulesTest, EditingAVendorRowOnTheCustomerSideSkipsTheAddRules) {
    partner(1, "F001", "供應商");
    // The row has a vendor number and no salesperson. Both would be refused when adding on the
    // customer side, yet the edit saves silently.
    exec("UPDATE CUSFAC SET SALESID=NULL");
    CusfacRules rules(PartnerKind::Customer(), *db_);
    TTable t;
    t.SetDatabaseName(db_->DatabaseName());
    t.SetTableName("CUSFAC");
    t.BeforePost = [&](TDataSet* ds) { rules.Table1BeforePost(ds); };
    t.Open();
    t.Edit();
    t.FieldByName("CORP")->SetAsString("新名稱");
    t.Post();
    EXPECT_EQ(boxes_->Count(), 0);
    EXPECT_EQ(scalar("SELECT CORP FROM CUSFAC").toString(), "新名稱");
}

TEST_F(CusfacRulesTest, ListFollowsSideAndSettings) {
    partner(1, "C001", "甲");
    partner(2, "C002", "乙", "True");
    partner(3, "F001", "丙");
    const auto& c = PartnerKind::Customer();
    const auto& f = PartnerKind::Vendor();
    int count = 0;
    // The first flag lifts the side filter, so F001 joins. The second includes stopped rows, so
    // C002 joins. The count query agrees with the list.
    EXPECT_EQ(listed(CusfacListQuery(c, false, false), &count), QStringList({"C001"}));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(listed(CusfacListQuery(c, false, true)), QStringList({"C001", "C002"}));
    EXPECT_EQ(listed(CusfacListQuery(c, true, false)), QStringList({"C001", "F001"}));
    EXPECT_EQ(listed(CusfacListQuery(f, false, false)), QStringList({"F001"}));
    // The statement excludes one number through a parameter, filters on the side's letter and on
    // MARKSTOP, and ends with the order clause.
    EXPECT_EQ(CusfacListQuery(c, false, false).ListSql(),
              QStringList({"select * from CUSFAC where CUSFACNO<> :CUSFACNO",
                           "AND CUSFACNO like 'C%'", "AND MARKSTOP='False'", "ORDER BY CUSFACNO"}));
    EXPECT_EQ(CusfacListQuery(f, true, true).ListSql().last(), "order by cusfacno");
}

TEST_F(CusfacRulesTest, QueryConditionsGiveTheirRows) {
    partner(1, "C001", "O'Neil 公司");
    partner(2, "C002", "大華文具");
    partner(3, "C102", "華新");
    exec(
        "UPDATE CUSFAC SET SALEWHAT='文具 紙品', MAXMONEY=5000, BIRTHDAY='060/03/01' "
        "WHERE CUSFACID=2");
    struct Case {
        const char* name;
        QMap<QString, QString> conditions;
        bool valid;
        QStringList rows;
    };
    const Case cases[] = {
        {"number is a prefix", {{"CUSFACNO", "C00"}}, true, {"C001", "C002"}},
        {"name matches inside", {{"CORP", "華"}}, true, {"C002", "C102"}},
        {"a quote is searched for", {{"CORP", "O'Neil"}}, true, {"C001"}},
        {"quote and comment text stay text", {{"CORP", "' OR 1=1 --"}}, true, {}},
        {"business items inside", {{"SALEWHAT", "紙"}}, true, {"C002"}},
        {"number box equality", {{"MAXMONEY", "5000"}}, true, {"C002"}},
        {"number box with letters", {{"SALESID", "abc"}}, false, {}},
        {"number box with a quote", {{"MAXMONEY", "1'"}}, false, {}},
        {"empty date mask is no condition",
         {{"BIRTHDAY", "   /  /  "}},
         true,
         {"C001", "C002", "C102"}},
        {"date prefix", {{"BIRTHDAY", "060/03"}}, true, {"C002"}},
        {"two conditions", {{"CORP", "華"}, {"CUSFACNO", "C1"}}, true, {"C102"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CusfacListQuery q(PartnerKind::Customer(), false, false, c.conditions);
        ASSERT_EQ(q.Valid(), c.valid);
        if (!c.valid) continue;
        int count = -1;
        EXPECT_EQ(listed(q, &count), c.rows);
        EXPECT_EQ(count, c.rows.size());
    }
}

TEST_F(CusfacRulesTest, CopyAndPasteCarryTheTwentySevenTexts) {
    partner(1, "C001", "甲");
    exec("UPDATE CUSFAC SET ADDRESS='100台北市', PICTURE='a.bmp', NOTE='不複製'");
    CusfacRules rules(PartnerKind::Customer(), *db_);
    auto list = OpenBound(*db_, "SELECT * FROM CUSFAC");
    rules.Copy(list.get());
    // Copy keeps 27 text fields of the current row. NOTE is not among them, while the number,
    // address and picture name are.
    EXPECT_EQ(rules.Clipboard().size(), 27);
    // A separate rules object for the other side starts with an empty clipboard.
    EXPECT_TRUE(CusfacRules(PartnerKind::Vendor(), *db_).Clipboard().isEmpty());
    TTable t;
    t.SetDatabaseName(db_->DatabaseName());
    t.SetTableName("CUSFAC");
    t.Open();
    t.Append();
    rules.Paste(&t);
    EXPECT_EQ(t.FieldByName("CUSFACNO")->AsString(), "C001");
    EXPECT_EQ(t.FieldByName("ADDRESS")->AsString(), "100台北市");
    EXPECT_EQ(t.FieldByName("PICTURE")->AsString(), "a.bmp");
    EXPECT_TRUE(t.FieldByName("NOTE")->AsString().isEmpty());
    t.Cancel();
}

TEST_F(CusfacRulesTest, DeleteTakesPictureAndRegularGoodsOnTheCustomerSideOnly) {
    partner(1, "C001", "甲");
    partner(2, "F001", "乙");
    for (int id : {1, 2}) {
        exec("INSERT INTO PIC2 (PICID) VALUES (:ID)", {{"ID", id}});
        exec("INSERT INTO CusGoods (CusfacID, SubNo) VALUES (:ID, 1)", {{"ID", id}});
    }
    // Both deletes remove the partner and its PIC2 row. Only the customer-side delete removes the
    // CusGoods rows, so partner 2's row remains.
    CusfacRules(PartnerKind::Customer(), *db_).DeletePartner(1);
    CusfacRules(PartnerKind::Vendor(), *db_).DeletePartner(2);
    EXPECT_EQ(count("CUSFAC"), 0);
    EXPECT_EQ(count("PIC2"), 0);
    EXPECT_EQ(scalar("SELECT CusfacID FROM CusGoods").toInt(), 2);
}

TEST_F(CusfacRulesTest, ExportWritesBig5LinesAndSaysSoOnlyWhenWritten) {
    partner(1, "C001", "大華,文具");
    exec("UPDATE CUSFAC SET UNIFORM='12345678', TELNUM1='02-1234', ADDRESS='台北'");
    partner(2, "C002", "乙");
    auto list = OpenBound(*db_, "SELECT * FROM CUSFAC ORDER BY CUSFACNO");
    const QString file = QDir::current().filePath("客戶資料.txt");
    // Export writes the Big5 text, one CRLF-ended line per row after a title line, and shows the
    // message naming the file only after a successful write.
    ASSERT_TRUE(CusfacExport::Export(PartnerKind::Customer(), list.get(), file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text =
        "客戶編號,客戶名稱,統編,聯絡人一,電話一,電話二,傳真一,公司地址,送貨地址\r\n"
        "C001,大華,文具,12345678,,02-1234,,,台北,\r\n"
        "C002,乙,,,,,,,\r\n";
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes, big5::encode(text));
    EXPECT_EQ(bytes.left(4).toHex(), QByteArray("abc8a4e1"));  // "客戶" in CP950
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(boxes_->Texts(), QStringList({"已經將資料轉到" + file + "了"}));

    // Characters Big5 cannot hold go as "?", and the user is told how many.
    boxes_->Clear();
    exec("UPDATE CUSFAC SET ADDRESS=:A WHERE CUSFACNO='C002'",
         {{"A", QString::fromUtf8("㐀里é路")}});
    auto lossy = OpenBound(*db_, "SELECT * FROM CUSFAC ORDER BY CUSFACNO");
    ASSERT_TRUE(CusfacExport::Export(PartnerKind::Customer(), lossy.get(), file));
    // The two characters are counted and reported before the success message.
    EXPECT_EQ(boxes_->Texts(), QStringList({"有2個字無法以Big5碼存檔，檔案中以「?」代替!",
                                            "已經將資料轉到" + file + "了"}));

    // An empty list gives the title line only; the vendor titles differ in the first two.
    auto none = OpenBound(*db_, "SELECT * FROM CUSFAC WHERE CUSFACID=-1");
    EXPECT_EQ(CusfacExport::Text(PartnerKind::Vendor(), none.get()),
              "廠商編號,廠商名稱,統編,聯絡人一,電話一,電話二,傳真一,公司地址,送貨地址\r\n");

    // A file that cannot be written reports only the error.
    boxes_->Clear();
    // A directory with the file's name makes the write fail. Only the error box is shown, and its
    // text starts with the error message followed by a carriage return.
    ASSERT_TRUE(QDir().mkdir("blocked.txt"));
    EXPECT_FALSE(CusfacExport::Export(PartnerKind::Customer(), list.get(), "blocked.txt"));
    ASSERT_EQ(boxes_->Count(), 1);
    EXPECT_TRUE(boxes_->Texts().first().startsWith("轉出文字檔發生錯誤!\r"));
}

}  // namespace
