// What tells the four prepaid vouchers apart: order deposits received on sales orders and paid on
// purchase orders, advances received from customers and paid to vendors. All four run the same
// rules (TPrepaidRules) and the same screen over one of these.
#pragma once

#include <QString>

struct TPrepaidKind {
    bool receivable = true;
    bool advance = false;      // an advance voucher (reason, advance balance) or an order deposit
    QString formName;          // PREGETTFORM
    QString caption;           // "應收帳款訂金"
    QString header, lines;     // PREGETT, PREGETTS
    QString noField;           // PREGETTNO (header and lines)
    QString dateField;         // PREGETDATE (header; advances' lines too)
    QString orderField;        // ORDERNO / BUYNO; empty on advances
    QString orderForm;         // ORDERAFORM / BUYFORM
    QString orderHeaderField;  // the order's number field in its form's header table
    QString subject;           // "應收訂金單": the guard messages' subject
    QString newLineType;       // "C" on deposits, "M" on advances
    QString noCaption;         // "訂金單號"
    QString orderCaption, orderHint;  // "訂購單號", "按兩下可叫出訂購單"
    QString remarkCaption;            // "預收原因"
    QString partnerWord;              // "客戶"
    QString partnerPrefix;            // "C"
    QString listOrder;                // the header list's order
    // The open amount moves on a line change of 0 too (the credit warning shows again).
    bool nowMoneyOnZero = true;

    QString notToday() const {
        return QStringLiteral("這不是今天的%1，確定要修改嗎？").arg(subject);
    }

    static const TPrepaidKind& CustomerDeposit();
    static const TPrepaidKind& VendorDeposit();
    static const TPrepaidKind& CustomerAdvance();
    static const TPrepaidKind& VendorAdvance();
};
