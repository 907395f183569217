// The help text of the diagnosis program.
#include "utilities/orlimb/tfrmdescript.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

// Builds the help window as a top-level form centred on the screen. Its only content is a
// read-only plain-text memo that the vertical layout stretches over the whole form.
TfrmDescript::TfrmDescript(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("frmDescript"));
    SetCaption(QStringLiteral("相關說明"));
    SetOwnWindow(true);
    SetPosition(poScreenCenter);
    resize(520, 300);
    auto* layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // The text is set once here and the memo is read-only, so the help never changes while the
    // program runs. It walks through analysis, code entry, ordinary repair and advanced repair in
    // that order.
    Memo1->setPlainText(QStringLiteral(
        "1、分析診斷 ：將系統最近所發生的問題進行收集。\n\n"
        "2、輸入問題及解決方案代碼 ：輸入的代碼必須符合所發生的問題，代碼請以狀況欄所顯示的"
        "問題編號向Korvel相關部門詢問。\n\n"
        "3、一般修復 ：輸入正確的代碼後，系統會修復相符的問題並標示「完成」，否則標示「未完成」。"
        "步驟一至三可重複執行；修復前請先備份資料。\n\n"
        "4、進階修復 ：僅提供Korvel工程人員使用。\n\n"
        "聯絡方式：請洽您的經銷商或Korvel客戶服務部門。"));
    layout->addWidget(Memo1);
}
