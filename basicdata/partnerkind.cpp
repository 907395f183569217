// The two partner kinds: customers ("C") and vendors ("F").
#include "basicdata/partnerkind.h"

const PartnerKind& PartnerKind::Customer() {
    // Built once, on the first call, as a function-local static. The values fill PartnerKind's
    // members in declaration order. Most members are QStrings, so reordering the struct would
    // silently move captions, settings and messages into the wrong members.
    static const PartnerKind kind{
        QChar('C'),
        QStringLiteral("CUSFACFORM"),
        QStringLiteral("客戶資料維護"),
        QStringLiteral("CHOICEF"),
        QStringLiteral("STOPC"),
        QStringLiteral("客戶編號"),
        QStringLiteral("公司名稱"),
        QStringLiteral("劣客"),
        QStringLiteral("ORDER BY CUSFACNO"),
        true,
        true,
        1,
        QStringLiteral("查詢這客戶己使用額度的明細"),
        QStringLiteral("客戶資料.txt"),
        QStringLiteral("客戶編號,"),
        QStringLiteral("客戶名稱,"),
        {"GETACCNO2", "PAYACCNO2", "GETACCNO3", "PAYACCNO3", "GETACCNO1", "PAYACCNO1"},
        QStringLiteral("CHCUSFAC1FORM"),
        QStringLiteral("客戶選擇"),
        QStringLiteral("客戶編號"),
    };
    return kind;
}

const PartnerKind& PartnerKind::Vendor() {
    // The vendor side differs from the customer side in these ways: a lowercase order clause, no
    // required salesperson, no customer goods, and credit kind 2. Its account fields also start
    // with the ...1 pair instead of the ...2 pair.
    static const PartnerKind kind{
        QChar('F'),
        QStringLiteral("CUSFAC1FORM"),
        QStringLiteral("廠商資料維護"),
        QStringLiteral("CHOICEC"),
        QStringLiteral("STOPF"),
        QStringLiteral("廠商編號"),
        QStringLiteral("廠商名稱"),
        QStringLiteral("劣商"),
        QStringLiteral("order by cusfacno"),
        false,
        false,
        2,
        QStringLiteral("查詢這廠商已使用額度的明細"),
        QStringLiteral("廠商資料.txt"),
        QStringLiteral("廠商編號,"),
        QStringLiteral("廠商名稱,"),
        {"GETACCNO1", "PAYACCNO1", "GETACCNO2", "PAYACCNO2", "GETACCNO3", "PAYACCNO3"},
        QStringLiteral("CHCUSFACFORM"),
        QStringLiteral("廠商選擇"),
        QStringLiteral("廠商編號"),
    };
    return kind;
}
