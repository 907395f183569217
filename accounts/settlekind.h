// What tells the receivable settlement voucher from the payable one: its tables, fields and texts.
// The two vouchers run the same rules (TSettleRules) over one of these.
#pragma once

#include <QString>

struct TSettleKind {
    bool receivable = true;
    QString formCaption;  // "應收帳款沖帳單" (usage log)
    QString header;       // GMONEY
    QString noField;      // GETMONEYNO
    QString dateField;    // GETMONEYDATE
    // Money in (receipts; the payable's payments) and money back (refunds), with their totals.
    QString inTable, inTotal;    // GMONEYG, GETMONEY
    QString outTable, outTotal;  // GMONEYP, PAYMONEY
    // Allocations to documents and to returns, the document field and the header total.
    QString docAllocTable, docAllocField, docAllocTotal;  // GMONEYO, OUTNO, MUSTGET
    QString retAllocTable, retAllocField, retAllocTotal;  // GMONEYOB, OUTBNO, MUSTPAY
    // Returns listed for offset: the table, the return and its source document.
    QString listedTable;  // GMONEYB (its return field is retAllocField, its source docAllocField)
    // The documents settled: header, number (= docAllocField), date, term and days.
    QString docTable, docDate, docWay, docDays;  // OUTDATA, OUTDATE, GETWAY, GETDAY
    QString retTable, retDate, retWay, retDays;  // OUTDATB, OUTBDATE, PAYWAY, PAYDAY
    // Deposits and advances a money-in line may take whole: table, number, the line's field.
    QString depositTable, depositNo, depositLineField;  // PREGETT, PREGETTNO, PregettNO
    QString advanceTable, advanceNo, advanceLineField;  // PREGET, PREGETNO, PregetNO
    QString advanceWord;                                // "預收單"
    QString advanceBalanceField;                        // CUSFAC.GETMONEY
    QString moneyKindTable;                             // PAYWAYS2
    // Texts.
    QString noPartner;  // "你必須要選一個客戶"
    QString noReturns;  // "無未沖銷退單明細資料!"
    QString offsetRefusal;  // "此待沖銷退單號%1中無銷貨單號,不得沖帳,按任一鍵繼續!!"
    QString unknownReturn;  // "該客戶無此筆銷退單,輸入無效"
    QString bothNumbers;    // "錯誤!一筆資料不能同時有訂金單號與預收單號!"

    static const TSettleKind& Receivable();
    static const TSettleKind& Payable();
};
