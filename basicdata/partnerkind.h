// PartnerKind: what tells the customer and the vendor side of the partner table apart, so that one
// form, one set of save rules and one picker serve both: the number letter, the settings that
// widen the list, captions, messages, the account binding and the export file.
#pragma once

#include <QString>
#include <QStringList>

struct PartnerKind {
    QChar letter;               // first letter of the partner numbers of this side
    QString formName;           // component name of the maintenance form
    QString caption;            // form caption, also the usage-log text
    QString choiceSetting;      // SYSTEMS field that lets this side work on every number
    QString stopSetting;        // SYSTEMS field that keeps stopped rows in the list
    QString numberCaption;      // "客戶編號" / "廠商編號"
    QString nameCaption;        // "公司名稱" / "廠商名稱"
    QString badCaption;         // "劣客" / "劣商"
    QString listOrder;          // last line of the list statement
    bool needsSalesperson;      // a new row must name its salesperson
    bool hasCustomerGoods;      // page 5 and the CusGoods rows
    int creditKind;             // kind of the credit-use detail (1 customer, 2 vendor)
    QString creditMenuText;     // the page 3 pop-up item
    QString exportFile;         // proposed name of the text export
    QString exportNumberTitle;  // first two titles of the export
    QString exportNameTitle;
    // The fields the six account boxes show, in the order of kAccountCaptions.
    QStringList accountFields;
    QString pickerName;  // component name of the picker of this side
    QString pickerCaption;
    QString pickerNumberTitle;  // grid title of the number column

    static const PartnerKind& Customer();
    static const PartnerKind& Vendor();
};

// Captions of the six account boxes on page 3, in the order of PartnerKind::accountFields.
inline const QStringList kAccountCaptions = {
    QStringLiteral("應收帳款會計科目編號"), QStringLiteral("應付帳款會計科目編號"),
    QStringLiteral("應收票據會計科目編號"), QStringLiteral("應付票據會計科目編號"),
    QStringLiteral("預收帳款會計科目編號"), QStringLiteral("預付帳款會計科目編號"),
};
