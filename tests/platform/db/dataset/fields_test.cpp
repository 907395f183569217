// Fields: names ignoring case, conversions, NULL numbers, Big5 sizes and cutting, rounding of
// integer fields, formats, required and read-only fields, field events, calculated and lookup
// fields, and the declared types read back from our catalog.
#include <cmath>
#include <limits>

#include "dbfixture.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dataset/datasource.h"
#include "platform/text/big5.h"

namespace {

class Fields : public OnBothEngines<> {
  protected:
    TTable t;
    void SetUp() override {
        DbFixture::SetUp();
        if (IsSkipped()) return;
        // CODE is required and five bytes wide, and UNITNAME is two bytes. STOREID is the key that
        // the lookup field in CalculatedAndLookupFields reads.
        createTable("ITEMS",
                    {{"ID", ftAutoInc},
                     {"CODE", ftString, 5, true},
                     {"UNITNAME", ftString, 2},
                     {"QTY", ftFloat},
                     {"PRICE", ftCurrency},
                     {"N", ftSmallint},
                     {"L", ftInteger},
                     {"OK", ftBoolean},
                     {"D", ftDate},
                     {"TM", ftTime},
                     {"TS", ftDateTime},
                     {"NOTE", ftMemo},
                     {"PIC", ftGraphic},
                     {"STOREID", ftFloat}},
                    {IndexDef("", "ID", ixPrimary)});
        createTable("STORE", {{"STOREID", ftFloat}, {"STORENAME", ftString, 20}},
                    {IndexDef("", "STOREID", ixPrimary)});
        exec(QString::fromUtf8("INSERT INTO STORE VALUES (1, '總倉')"));
        exec(QString::fromUtf8("INSERT INTO STORE VALUES (2, '門市')"));
        t.SetDatabaseName("ZELVAR");
        // t is not opened here, so a test can add calculated and lookup fields before opening it.
        t.SetTableName("ITEMS");
    }
};

}  // namespace

TEST_P(Fields, DeclaredTypesAndSizesReadBack) {
    t.Open();
    EXPECT_EQ(t.FieldByName("id")->DataType(), ftAutoInc);
    EXPECT_EQ(t.FieldByName("code")->DataType(), ftString);
    EXPECT_EQ(t.FieldByName("code")->Size(), 5);
    EXPECT_TRUE(t.FieldByName("CODE")->Required());
    EXPECT_EQ(t.FieldByName("Price")->DataType(), ftCurrency);
    EXPECT_EQ(t.FieldByName("N")->DataType(), ftSmallint);
    EXPECT_EQ(t.FieldByName("OK")->DataType(), ftBoolean);
    EXPECT_EQ(t.FieldByName("TS")->DataType(), ftDateTime);
    EXPECT_EQ(t.FieldByName("PIC")->DataType(), ftGraphic);
    // FindField answers nullptr for an unknown name, while FieldByName throws dbeFieldNotFound and
    // names the field.
    EXPECT_EQ(t.FindField("nothing"), nullptr);
    try {
        t.FieldByName("NOTHING");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Code(), dbeFieldNotFound);
        EXPECT_TRUE(e.Message().contains("NOTHING"));
    }
}

TEST_P(Fields, ValuesRoundTripAndNullNumbersReadZero) {
    t.Open();
    t.Append();
    t.FieldByName("CODE")->SetAsString("A1");
    t.FieldByName("OK")->SetAsBoolean(true);
    t.FieldByName("D")->SetAsDate(QDate(2025, 11, 5));
    t.FieldByName("TM")->SetAsString("13:45:10");
    t.FieldByName("TS")->SetAsDateTime(QDateTime(QDate(2025, 11, 5), QTime(8, 0, 1)));
    t.FieldByName("NOTE")->SetAsString(QString::fromUtf8("備註\r\n第二行"));
    t.FieldByName("PIC")->SetAsBytes(QByteArray("\x00\x01\x02", 3));
    t.Post();
    // The auto-increment field gives 1 on an empty table.
    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 1);
    t.Close();
    // Reopening makes every value below come back from the database, not from the edit buffer.
    t.Open();
    // A NULL number reports IsNull, yet reads as 0 and as empty text.
    EXPECT_TRUE(t.FieldByName("QTY")->IsNull());
    EXPECT_EQ(t.FieldByName("QTY")->AsFloat(), 0.0);
    EXPECT_EQ(t.FieldByName("L")->AsInteger(), 0);
    EXPECT_EQ(t.FieldByName("QTY")->AsString(), "");
    EXPECT_TRUE(t.FieldByName("OK")->AsBoolean());
    EXPECT_EQ(t.FieldByName("D")->AsDateTime().date(), QDate(2025, 11, 5));
    EXPECT_EQ(t.FieldByName("TM")->AsDateTime().time(), QTime(13, 45, 10));
    EXPECT_EQ(t.FieldByName("TS")->AsDateTime(), QDateTime(QDate(2025, 11, 5), QTime(8, 0, 1)));
    EXPECT_EQ(t.FieldByName("NOTE")->AsString(), QString::fromUtf8("備註\r\n第二行"));
    EXPECT_EQ(t.FieldByName("PIC")->AsBytes(), QByteArray("\x00\x01\x02", 3));
}

TEST_P(Fields, NumberFieldsComputeInFloatingPoint) {
    t.Open();
    // The values go in field order. ID is left NULL for auto-increment, then CODE 'A', UNITNAME
    // NULL, QTY 3, PRICE 7 and N 95.
    t.AppendRecord({QVariant(), "A", QVariant(), 3, 7, 95});
    // QTY*PRICE*N/100 with whole numbers stays real.
    EXPECT_DOUBLE_EQ(scalar("SELECT QTY*PRICE*N/100 FROM ITEMS").toDouble(), 19.95);
    // Likewise 3 / 2 gives 1.5, not the 1 that integer division would give.
    EXPECT_DOUBLE_EQ(scalar("SELECT SUM(QTY)/2 FROM ITEMS").toDouble(), 1.5);
}

TEST_P(Fields, BlankAlphaIsNull) {
    t.Open();
    t.Append();
    t.FieldByName("CODE")->SetAsString("A");
    t.FieldByName("UNITNAME")->SetAsString("");
    t.Post();
    // An empty string set through the field is stored as NULL.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITEMS WHERE UNITNAME IS NULL").toInt(), 1);
    exec("UPDATE ITEMS SET CODE = 'B', UNITNAME = ''");
    // The same happens to '' written by plain SQL.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITEMS WHERE UNITNAME IS NOT NULL").toInt(), 0);
}

TEST_P(Fields, AlphaHoldsBig5BytesAndLongerTextIsCutAtACharacterBoundary) {
    t.Open();
    t.Append();
    t.FieldByName("CODE")->SetAsString(QString::fromUtf8("AB中文字"));  // 2 + 2*3 = 8 bytes into 5
    t.FieldByName("UNITNAME")
        ->SetAsString(QString::fromUtf8("大單位"));  // alpha 2 holds one character
    // 'A' and 'B' take 1 byte each, and 中 takes 2 for 4 bytes. Adding 文 would make 6, over 5.
    EXPECT_EQ(t.FieldByName("CODE")->AsString(), QString::fromUtf8("AB中"));
    EXPECT_EQ(t.FieldByName("UNITNAME")->AsString(), QString::fromUtf8("大"));
    t.FieldByName("UNITNAME")->SetAsString(QString::fromUtf8("A大"));
    // "A大" is 3 bytes. 大 does not fit whole into the second byte, so it is dropped rather than
    // split.
    EXPECT_EQ(t.FieldByName("UNITNAME")->AsString(), "A");
    t.Post();
    EXPECT_EQ(big5::byteLength(scalar("SELECT CODE FROM ITEMS").toString()), 4);
    // SQL CAST(x AS CHAR(n)) cuts the same way.
    EXPECT_EQ(scalar(QString::fromUtf8("SELECT CAST('中文字' AS CHAR(5)) FROM ITEMS")).toString(),
              QString::fromUtf8("中文"));
    // In "AB中" the 中 would fill bytes 3 and 4, so a cut at 3 keeps "AB".
    EXPECT_EQ(scalar("SELECT CAST(CODE AS CHAR(3)) FROM ITEMS").toString(), "AB");
}

TEST_P(Fields, IntegerFieldsRoundHalfToEven) {
    t.Open();
    t.Append();
    t.FieldByName("CODE")->SetAsString("A");
    t.FieldByName("N")->SetAsFloat(2.5);
    EXPECT_EQ(t.FieldByName("N")->AsInteger(), 2);
    t.FieldByName("N")->SetAsFloat(3.5);
    EXPECT_EQ(t.FieldByName("N")->AsInteger(), 4);
    t.FieldByName("L")->SetAsFloat(-0.5);
    EXPECT_EQ(t.FieldByName("L")->AsInteger(), 0);
    t.FieldByName("L")->SetAsString("95.4");
    EXPECT_EQ(t.FieldByName("L")->AsInteger(), 95);
    // 40000 is outside the smallint range of -32768 to 32767.
    EXPECT_THROW(t.FieldByName("N")->SetAsInteger(40000), EDatabaseError);
    EXPECT_THROW(t.FieldByName("L")->SetAsString("abc"), EDatabaseError);
    // The row posts with N = 4 and L = 95.
    t.Post();
}

// "inf" and "nan" read as numbers by the parser; kept, an adjustment makes a stock infinite.
// A number too large for the field's format is refused by its name, and the row keeps its value.
TEST_P(Fields, NonFiniteAndOversizedNumbersAreRefusedByName) {
    t.Open();
    t.Append();
    t.FieldByName("CODE")->SetAsString("A");
    TField* qty = t.FieldByName("QTY");
    // The label is the name that the refusal messages use.
    qty->SetDisplayLabel(QString::fromUtf8("數量"));
    qty->SetDisplayFormat("#,##0.00");
    qty->SetAsFloat(5);
    const QString notANumber = QString::fromUtf8("「數量」必須是數字，請重新輸入!");
    const QString tooLarge = QString::fromUtf8("「數量」的數字太大，請重新輸入!");
    struct Case {
        const char* typed;
        bool finite;
    };
    // inf, -INF, NaN and 1e400, which overflows a double, get the not-a-number message. 1e13 and
    // -12345678901234 are finite but too long for "#,##0.00", so they get the too-large message.
    for (const Case c : {Case{"inf", false}, Case{"-INF", false}, Case{"NaN", false},
                         Case{"1e400", false}, Case{"1e13", true}, Case{"-12345678901234", true}}) {
        SCOPED_TRACE(c.typed);
        try {
            qty->SetAsString(QString::fromLatin1(c.typed));
            ADD_FAILURE() << "accepted";
        } catch (const EFieldValueError& e) {
            EXPECT_EQ(e.Message(), c.finite ? tooLarge : notANumber);
        }
        // After each refusal the field still holds 5.
        EXPECT_EQ(qty->AsFloat(), 5.0);
    }
    EXPECT_THROW(qty->SetAsFloat(std::numeric_limits<double>::infinity()), EFieldValueError);
    EXPECT_THROW(qty->SetAsFloat(std::nan("")), EFieldValueError);
    qty->SetAsString("9999999999999");  // thirteen digits and two decimals still show exactly
    EXPECT_EQ(qty->AsFloat(), 9999999999999.0);
    // Without a display format the limit is higher: 1e14 is accepted and 1e15 is refused.
    qty->SetDisplayFormat("");
    qty->SetAsString("1e14");
    EXPECT_THROW(qty->SetAsString("1e15"), EFieldValueError);
    t.Cancel();
}

TEST_P(Fields, DisplayAndEditFormats) {
    t.Open();
    t.Append();
    t.FieldByName("CODE")->SetAsString("A");
    TField* qty = t.FieldByName("QTY");
    qty->SetDisplayFormat("#,##0.00");
    qty->SetAsFloat(1234.5);
    EXPECT_EQ(qty->DisplayText(), "1,234.50");
    // With no edit format, Text uses the display format too.
    EXPECT_EQ(qty->Text(), "1,234.50");
    qty->SetEditFormat("0.00");
    // The edit format changes Text only; DisplayText keeps "#,##0.00".
    EXPECT_EQ(qty->Text(), "1234.50");
    qty->SetDisplayFormat("#,###");
    qty->SetAsFloat(0);
    // "#,###" forces no digit, so zero shows as empty.
    EXPECT_EQ(qty->DisplayText(), "");
    qty->SetDisplayFormat("##.#%");
    qty->SetAsFloat(12.34);
    // Here the % sign is printed as written, not applied as a factor of 100.
    EXPECT_EQ(qty->DisplayText(), "12.3%");
    // The sections are positive, negative and zero: -5 shows as "(5)", and 0 shows as "zero".
    qty->SetDisplayFormat("#,##0;(#,##0);zero");
    qty->SetAsFloat(-5);
    EXPECT_EQ(qty->DisplayText(), "(5)");
    qty->SetAsFloat(0);
    EXPECT_EQ(qty->DisplayText(), "zero");
    qty->Clear();
    // Clear makes the field NULL, which displays as empty.
    EXPECT_EQ(qty->DisplayText(), "");
    // SetText parses through the thousands separator.
    qty->SetText("1,000");
    EXPECT_EQ(qty->AsFloat(), 1000.0);
    qty->SetEditMask("!999/99/99;1;_");
    EXPECT_EQ(qty->EditMask(), "!999/99/99;1;_");
    qty->SetDisplayLabel(QString::fromUtf8("數量"));
    EXPECT_EQ(qty->DisplayLabel(), QString::fromUtf8("數量"));
    qty->SetVisible(false);
    EXPECT_FALSE(qty->Visible());
    t.Cancel();
}

TEST_P(Fields, RequiredReadOnlyAndFieldEvents) {
    t.Open();
    t.Append();
    try {
        t.Post();
        FAIL();
    } catch (const EDatabaseError& e) {
        // Posting without the required CODE fails, names CODE and keeps the row in insert state.
        EXPECT_EQ(e.Code(), dbeRequired);
        EXPECT_TRUE(e.Message().contains("CODE"));
    }
    EXPECT_EQ(t.State(), dsInsert);
    TField* code = t.FieldByName("CODE");
    QStringList log;
    // OnValidate runs before the value is taken. A throw there keeps the old value and skips
    // OnChange.
    code->OnValidate = [&](TField* f) {
        log << "validate " + f->AsString();
        if (f->AsString() == "BAD") throw EDatabaseError(dbeGeneral, "bad code");
    };
    code->OnChange = [&](TField* f) { log << "change " + f->AsString(); };
    code->SetAsString("OK1");
    EXPECT_THROW(code->SetAsString("BAD"), EDatabaseError);
    EXPECT_EQ(code->AsString(), "OK1");
    EXPECT_EQ(log, QStringList({"validate OK1", "change OK1", "validate BAD"}));
    // display is true for DisplayText and false for Text.
    code->OnGetText = [](TField* f, QString& text, bool display) {
        text = (display ? "<" : "[") + f->AsString() + (display ? ">" : "]");
    };
    // SetText goes through OnSetText, which stores the upper-cased text.
    code->OnSetText = [](TField* f, const QString& text) { f->SetAsString(text.toUpper()); };
    EXPECT_EQ(code->DisplayText(), "<OK1>");
    EXPECT_EQ(code->Text(), "[OK1]");
    code->SetText("low");
    EXPECT_EQ(code->AsString(), "LOW");
    t.FieldByName("NOTE")->SetReadOnly(true);
    EXPECT_THROW(t.FieldByName("NOTE")->SetAsString("x"), EDatabaseError);
    t.Post();
    // After Post the dataset is browsing, so setting a value throws.
    EXPECT_THROW(code->SetAsString("Z"), EDatabaseError);  // not editing
    EXPECT_EQ(code->OldValue().toString(), "LOW");
    t.Edit();
    code->SetAsString("NEW");
    // OldValue keeps the stored value until the edit is posted.
    EXPECT_EQ(code->OldValue().toString(), "LOW");
    t.Cancel();
}

TEST_P(Fields, CalculatedAndLookupFields) {
    TTable store;
    store.SetDatabaseName("ZELVAR");
    store.SetTableName("STORE");
    store.Open();
    TField* total = t.AddCalcField("TOTAL", ftFloat);
    // The lookup matches t's STOREID against store's STOREID and shows that row's STORENAME.
    TField* name =
        t.AddLookupField("STORENM", ftString, 20, "STOREID", &store, "STOREID", "STORENAME");
    int calcs = 0;
    t.OnCalcFields = [&](TDataSet* ds) {
        ++calcs;
        // Calculated fields are written only in the dsCalcFields state.
        EXPECT_EQ(ds->State(), dsCalcFields);
        ds->FieldByName("TOTAL")->SetAsFloat(ds->FieldByName("QTY")->AsFloat() *
                                             ds->FieldByName("PRICE")->AsFloat());
    };
    t.Open();
    t.Append();
    t.FieldByName("CODE")->SetAsString("A");
    t.FieldByName("QTY")->SetAsFloat(3);
    t.FieldByName("PRICE")->SetAsFloat(2.5);
    t.FieldByName("STOREID")->SetAsInteger(2);
    // The calculation already runs during insert: 3 * 2.5 = 7.5.
    EXPECT_DOUBLE_EQ(total->AsFloat(), 7.5);
    EXPECT_EQ(name->AsString(), QString::fromUtf8("門市"));
    t.Post();
    // The fourteenth value sets STOREID to 1, and QTY and PRICE are both 1.
    t.AppendRecord({QVariant(), "B", QVariant(), 1, 1, QVariant(), QVariant(), QVariant(),
                    QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), 1});
    t.First();
    EXPECT_DOUBLE_EQ(total->AsFloat(), 7.5);
    EXPECT_EQ(name->AsString(), QString::fromUtf8("門市"));
    t.Next();
    EXPECT_EQ(name->AsString(), QString::fromUtf8("總倉"));
    EXPECT_GT(calcs, 2);
    // The fields stay across close and open.
    t.Close();
    t.Open();
    // The same field object survives the reopen.
    EXPECT_EQ(t.FieldByName("TOTAL"), total);
    EXPECT_DOUBLE_EQ(total->AsFloat(), 7.5);
    // Grid reads of other rows do not move the record.
    EXPECT_EQ(t.DisplayTextAtRow(1, name), QString::fromUtf8("總倉"));
    EXPECT_EQ(t.ValueAtRow(1, t.FieldByName("CODE")).toString(), "B");
    EXPECT_EQ(t.FieldByName("CODE")->AsString(), "A");
}

TEST_P(Fields, ControlsOfACalculatedFieldHearWhenAnotherFieldMovesIt) {
    TField* total = t.AddCalcField("TOTAL", ftFloat);
    t.OnCalcFields = [](TDataSet* ds) {
        ds->FieldByName("TOTAL")->SetAsFloat(ds->FieldByName("QTY")->AsFloat() *
                                             ds->FieldByName("PRICE")->AsFloat());
    };
    t.Open();
    TDataSource src(&t);
    QStringList changed;
    src.OnDataChange = [&](TDataSource*, TField* f) {
        if (f) changed << f->FieldName();
    };
    t.Append();
    t.FieldByName("CODE")->SetAsString("A");
    t.FieldByName("QTY")->SetAsFloat(3);
    changed.clear();
    t.FieldByName("PRICE")->SetAsFloat(2);
    // QTY is 3, so setting PRICE to 2 moves TOTAL from 0 to 6. Its controls hear PRICE first, then
    // TOTAL.
    EXPECT_EQ(changed, QStringList({"PRICE", "TOTAL"}));
    EXPECT_DOUBLE_EQ(total->AsFloat(), 6);
    // A change that leaves the total where it was tells only its own field.
    changed.clear();
    t.FieldByName("CODE")->SetAsString("B");
    EXPECT_EQ(changed, QStringList({"CODE"}));
    t.Cancel();
}

ZELVAR_ON_BOTH_ENGINES(Fields);
