// The two settlement vouchers as data.
#include "accounts/settlekind.h"

// Builds the receivable kind on the first call by filling a local copy inside an immediately
// invoked lambda. The function-local static is then initialized once, thread-safely under the
// language rules. Every call returns a reference to that same object, so holders such as
// TSettleRules and TSettleForm can keep it as a const reference for as long as they live.
const TSettleKind& TSettleKind::Receivable() {
    static const TSettleKind k = [] {
        TSettleKind k;
        // With receivable true, TSettleRules balances in whole units and rounds open amounts
        // before subtracting. It also stamps the customer's GETDATE when documents were allocated.
        k.receivable = true;
        k.formCaption = QStringLiteral("應收帳款沖帳單");
        k.header = QStringLiteral("GMONEY");
        k.noField = QStringLiteral("GETMONEYNO");
        k.dateField = QStringLiteral("GETMONEYDATE");
        k.inTable = QStringLiteral("GMONEYG");
        k.inTotal = QStringLiteral("GETMONEY");
        k.outTable = QStringLiteral("GMONEYP");
        k.outTotal = QStringLiteral("PAYMONEY");
        k.docAllocTable = QStringLiteral("GMONEYO");
        k.docAllocField = QStringLiteral("OUTNO");
        k.docAllocTotal = QStringLiteral("MUSTGET");
        k.retAllocTable = QStringLiteral("GMONEYOB");
        k.retAllocField = QStringLiteral("OUTBNO");
        k.retAllocTotal = QStringLiteral("MUSTPAY");
        k.listedTable = QStringLiteral("GMONEYB");
        k.docTable = QStringLiteral("OUTDATA");
        k.docDate = QStringLiteral("OUTDATE");
        k.docWay = QStringLiteral("GETWAY");
        k.docDays = QStringLiteral("GETDAY");
        k.retTable = QStringLiteral("OUTDATB");
        k.retDate = QStringLiteral("OUTBDATE");
        k.retWay = QStringLiteral("PAYWAY");
        k.retDays = QStringLiteral("PAYDAY");
        k.depositTable = QStringLiteral("PREGETT");
        k.depositNo = QStringLiteral("PREGETTNO");
        k.depositLineField = QStringLiteral("PregettNO");
        k.advanceTable = QStringLiteral("PREGET");
        k.advanceNo = QStringLiteral("PREGETNO");
        k.advanceLineField = QStringLiteral("PregetNO");
        k.advanceWord = QStringLiteral("預收單");
        k.advanceBalanceField = QStringLiteral("GETMONEY");
        k.moneyKindTable = QStringLiteral("PAYWAYS2");
        k.noPartner = QStringLiteral("你必須要選一個客戶");
        k.noReturns = QStringLiteral("無未沖銷退單明細資料!");
        k.offsetRefusal = QStringLiteral("此待沖銷退單號%1中無銷貨單號,不得沖帳,按任一鍵繼續!!");
        k.unknownReturn = QStringLiteral("該客戶無此筆銷退單,輸入無效");
        k.bothNumbers = QStringLiteral("錯誤!一筆資料不能同時有訂金單號與預收單號!");
        return k;
    }();
    return k;
}

// Payable mirrors Receivable with the directions swapped. Its money-in total is PAYMONEY and its
// refund total GETMONEY. Its documents carry PAYWAY and PAYDAY while its returns carry GETWAY and
// GETDAY, the reverse of the receivable pairing.
const TSettleKind& TSettleKind::Payable() {
    static const TSettleKind k = [] {
        TSettleKind k;
        // With receivable false, the balance rule compares the unrounded sums within a millionth,
        // and open amounts keep their fractions.
        k.receivable = false;
        k.formCaption = QStringLiteral("應付帳款沖帳單");
        k.header = QStringLiteral("PMONEY");
        k.noField = QStringLiteral("PAYMONEYNO");
        k.dateField = QStringLiteral("PAYMONEYDATE");
        k.inTable = QStringLiteral("PMONEYG");
        k.inTotal = QStringLiteral("PAYMONEY");
        k.outTable = QStringLiteral("PMONEYP");
        k.outTotal = QStringLiteral("GETMONEY");
        k.docAllocTable = QStringLiteral("PMONEYI");
        k.docAllocField = QStringLiteral("INNO");
        k.docAllocTotal = QStringLiteral("MUSTPAY");
        k.retAllocTable = QStringLiteral("PMONEYIB");
        k.retAllocField = QStringLiteral("INBNO");
        k.retAllocTotal = QStringLiteral("MUSTGET");
        k.listedTable = QStringLiteral("PMONEYB");
        k.docTable = QStringLiteral("INDATA");
        k.docDate = QStringLiteral("INDATE");
        k.docWay = QStringLiteral("PAYWAY");
        k.docDays = QStringLiteral("PAYDAY");
        k.retTable = QStringLiteral("INDATAB");
        k.retDate = QStringLiteral("INBDATE");
        k.retWay = QStringLiteral("GETWAY");
        k.retDays = QStringLiteral("GETDAY");
        k.depositTable = QStringLiteral("PREPAYT");
        k.depositNo = QStringLiteral("PREPAYTNO");
        // Here the line column has the same name as the deposit's own key, unlike the receivable
        // kind's pair.
        k.depositLineField = QStringLiteral("PREPAYTNO");
        k.advanceTable = QStringLiteral("PREPAY");
        k.advanceNo = QStringLiteral("PREPAYNO");
        k.advanceLineField = QStringLiteral("PrepayNO");
        k.advanceWord = QStringLiteral("預付單");
        k.advanceBalanceField = QStringLiteral("PAYMONEY");
        // moneyKindTable is named per kind. The open-documents query in TSettleRules joins PAYWAYS
        // for term names whichever kind it runs.
        k.moneyKindTable = QStringLiteral("PAYWAYS1");
        k.noPartner = QStringLiteral("你必須要選一個廠商");
        k.noReturns = QStringLiteral("無進退單明細資料!");
        k.offsetRefusal = QStringLiteral("此待沖進退單號%1中無進貨單號,不得沖帳,按任一鍵繼續!!");
        k.unknownReturn = QStringLiteral("該客戶無此筆進退單,輸入無效");
        k.bothNumbers = QStringLiteral("錯誤!一筆資料不能同時有訂金單號與預付單號!");
        return k;
    }();
    return k;
}
