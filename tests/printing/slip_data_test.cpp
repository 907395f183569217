// What the slip print dialog reads per kind: the header with its partner, the slips a run selects,
// the lines, the payment way and note texts and the totals.
#include <gtest/gtest.h>

#include "slipfixture.h"

namespace {

class SlipData : public SlipFixture {};

// Every kind finds its slip by number with the partner's fields behind the header's; a number
// of another kind, a slip without lines and a slip whose partner is gone find nothing.
TEST_F(SlipData, EveryKindReadsItsHeaderWithThePartnerBehindIt) {
    for (const SlipKind& k : SlipKinds()) {
        SCOPED_TRACE(k.caption.toStdString());
        seed(k.id, "N1", "114/11/01", {{"NAME1", "聯絡"}}, {{11, 2, 10, 100}});
        seed(k.id, "N2", "114/11/02", {}, {});
        seed(k.id, "N3", "114/11/03", {{"CUSFACID", 999}, {"CUSFACNO", "X"}}, {{11, 1, 1, 100}});
        const auto h = ReadSlipHeader(*db_, k, "N1");
        ASSERT_TRUE(h);
        EXPECT_EQ(h->text(k.noField), "N1");
        EXPECT_EQ(h->text("NAME1"), "聯絡");
        EXPECT_EQ(h->text("CORP"), k.vendor ? "供應商" : "客戶甲");
        EXPECT_EQ(h->text("TELNUM1"), k.vendor ? "02-1111" : "02-2222");
        EXPECT_FALSE(ReadSlipHeader(*db_, k, "N2")) << "no lines";
        EXPECT_FALSE(ReadSlipHeader(*db_, k, "N3")) << "no partner";
        EXPECT_FALSE(ReadSlipHeader(*db_, k, "N1' OR '1'='1"));
    }
}

// A field the header lacks comes from the partner: a receiving's delivery address and days are
// the vendor's, a sales slip's its own; a sales return's uniform number stays readable both ways.
TEST_F(SlipData, FieldsTheHeaderLacksComeFromThePartner) {
    seed(SlipKind::Receiving, "R1", "114/11/01", {{"PAYDAY", 7}}, {{11, 1, 1, 100}});
    seed(SlipKind::SalesSlip, "S1", "114/11/01", {{"GETDAY", 30}, {"TRADDRESS", "自己的"}},
         {{11, 1, 1, 100}});
    seed(SlipKind::SalesReturn, "B1", "114/11/01", {{"UNIFORM", "33333333"}}, {{11, 1, 1, 100}});
    const auto r = ReadSlipHeader(*db_, kind(SlipKind::Receiving), "R1");
    EXPECT_EQ(r->number("GETDAY"), 45);
    EXPECT_EQ(r->text("TRADDRESS"), "廠商送貨地址");
    const auto s = ReadSlipHeader(*db_, kind(SlipKind::SalesSlip), "S1");
    EXPECT_EQ(s->number("GETDAY"), 30);
    EXPECT_EQ(s->text("TRADDRESS"), "自己的");
    const auto b = ReadSlipHeader(*db_, kind(SlipKind::SalesReturn), "B1");
    EXPECT_EQ(b->text("UNIFORM"), "33333333");
    EXPECT_EQ(b->partner("UNIFORM").toString(), "22222222");
}

// Each filled edit bounds the run on its own; nothing filled takes every slip with a partner;
// typed quotes are plain text.
TEST_F(SlipData, ARunTakesTheSlipsItsFilledEditsSelect) {
    for (const SlipKind& k : SlipKinds()) {
        seed(k.id, "A1", "114/10/01", {}, {{11, 1, 1, 100}});
        seed(k.id, "A2", "114/10/15", {}, {{11, 1, 1, 100}});
        seed(k.id, "A3", "114/11/01", {}, {{11, 1, 1, 100}});
        seed(k.id, "A4", "114/11/01", {{"CUSFACID", 999}, {"CUSFACNO", "X"}}, {{11, 1, 1, 100}});
    }
    const QString partnerOf[] = {"F001", "F001", "C001", "C001", "F001", "C001"};
    struct Case {
        const char* what;
        SlipRunSelection s;
        QStringList expected;
    };
    using M = SlipRunSelection;
    for (const SlipKind& k : SlipKinds()) {
        SCOPED_TRACE(k.caption.toStdString());
        const QString partner = partnerOf[k.id];
        const Case cases[] = {
            {"nothing", {M::Numbers, "", "", "", "", "", ""}, {"A1", "A2", "A3"}},
            {"from no", {M::Numbers, "A2", "", "", "", "", ""}, {"A2", "A3"}},
            {"to no", {M::Numbers, "", "A2", "", "", "", ""}, {"A1", "A2"}},
            {"both nos", {M::Numbers, "A2", "A2", "", "", "", ""}, {"A2"}},
            {"from date", {M::Dates, "", "", "114/10/15", "   /  /  ", "", ""}, {"A2", "A3"}},
            {"to date", {M::Dates, "", "", "   /  /  ", "114/10/15", "", ""}, {"A1", "A2"}},
            {"partner",
             {M::PartnerAndDate, "", "", "", "", partner, "   /  /  "},
             {"A1", "A2", "A3"}},
            {"partner and date", {M::PartnerAndDate, "", "", "", "", partner, "114/11/01"}, {"A3"}},
            {"quote", {M::Numbers, "A1' OR ''='", "", "", "", "", ""}, {"A2", "A3"}},
            {"other mode's edits",
             {M::Dates, "A3", "", "   /  /  ", "   /  /  ", "", ""},
             {"A1", "A2", "A3"}},
        };
        for (const Case& c : cases) EXPECT_EQ(SlipRunNumbers(*db_, k, c.s), c.expected) << c.what;
    }
}

// Lines come in entry order with their own goods texts; a line whose goods are gone drops out;
// the amount is unrounded price × quantity × discount.
TEST_F(SlipData, LinesKeepEntryOrderAndDropMissingGoods) {
    seed(SlipKind::PurchaseOrder, "P1", "114/11/01", {},
         {{11, 3, 10, 90, "甲"}, {77, 1, 1, 100}, {10, 1.5, 3.3, 100}});
    const auto lines = ReadSlipLines(*db_, kind(SlipKind::PurchaseOrder), "P1");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].goodsNo, "G11");
    EXPECT_EQ(lines[0].format, "規格11");
    EXPECT_EQ(lines[0].note, "甲");
    EXPECT_DOUBLE_EQ(lines[0].amount(), 27);
    EXPECT_EQ(lines[1].goodsName, "墊片");
    EXPECT_NEAR(lines[1].amount(), 4.95, 1e-9);
}

TEST(SlipTexts, PayWayTextsByCode) {
    const struct {
        const char* way;
        double days;
        const char* text;
    } cases[] = {{"C", 0, "現金"},       {"c", 9, "現金"},      {"A", 30, "貨到 30日"},
                 {"a", 45, "貨到 45日"}, {"A", 0, "貨到 0日"},  {"M", 0, "月結"},
                 {"m", 0, "月結"},       {"O", 0, "其他"},      {"o", 0, "其他"},
                 {"", 0, "Local L/C"},   {"L", 30, "Local L/C"}};
    for (const auto& c : cases)
        EXPECT_EQ(PayWayText(c.way, c.days), QString::fromUtf8(c.text)) << c.way << c.days;
}

TEST(SlipTexts, TheNotePrintsItsFirstTwoLinesJoined) {
    EXPECT_EQ(SlipNoteText("一\r\n二\r\n三"), "一二");
    EXPECT_EQ(SlipNoteText("一"), "一");
    EXPECT_EQ(SlipNoteText(""), "");
}

// The four documents print their stored amounts with the tax rounded from MONEYA; an order adds
// its rounded line amounts and rounds its tax from the unrounded sum.
TEST_F(SlipData, TotalsOfDocumentsAndOrders) {
    seed(SlipKind::SalesSlip, "S1", "114/11/01", {{"TAX", 5}, {"MONEYA", 1010}, {"TMONEY", 1061}},
         {{11, 1, 1010, 100}});
    const auto s = ReadSlipHeader(*db_, kind(SlipKind::SalesSlip), "S1");
    const SlipTotals st = ComputeSlipTotals(kind(SlipKind::SalesSlip), *s, {});
    EXPECT_EQ(st.beforeTax, 1010);
    EXPECT_EQ(st.tax, 51);  // 50.5 half up
    EXPECT_EQ(st.withTax, 1061);

    // Lines of 10.4 and 10.4: rounded 10 + 10 = 20; tax 5% of 20.8 = 1.04 -> 1.
    // Lines of 10.5 and 10.5 with 10%: rounded 11 + 11 = 22; tax of 21 -> 2.1 -> 2.
    for (const auto& [price, rate, total, tax] :
         {std::tuple{10.4, 5.0, 20.0, 1.0}, std::tuple{10.5, 10.0, 22.0, 2.0}}) {
        exec("DELETE FROM BUYS");
        exec("DELETE FROM BUY");
        seed(SlipKind::PurchaseOrder, "P1", "114/11/01", {{"TAX", rate}},
             {{11, 1, price, 100}, {10, 2, price / 2, 100}});
        const SlipKind& k = kind(SlipKind::PurchaseOrder);
        const SlipTotals t =
            ComputeSlipTotals(k, *ReadSlipHeader(*db_, k, "P1"), ReadSlipLines(*db_, k, "P1"));
        EXPECT_EQ(t.beforeTax, total) << price;
        EXPECT_EQ(t.tax, tax) << price;
        EXPECT_EQ(t.withTax, total + tax) << price;
    }
}

TEST(SlipKindsTest, TheCaptionAloneNamesTheKind) {
    EXPECT_EQ(SlipKindByCaption("進貨單列印條件")->header, "INDATA");
    EXPECT_EQ(SlipKindByCaption("訂購單列印條件")->lines, "ORDERS");
    EXPECT_EQ(SlipKindByCaption("銷退單列印條件")->noLabel, "銷退單號：");
    EXPECT_EQ(SlipKindByCaption("列印條件"), nullptr);
    EXPECT_EQ(SlipKindByCaption("進貨單列印條件 "), nullptr);
}

}  // namespace
