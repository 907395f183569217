// TzfAddress: the address builder "地址輔助輸入": a non-modal dialog that composes a postal
// address from the city, district, village, road, street and lane lists and a keypad, and writes
// it into the address box of the customer or vendor form that opened it.
#pragma once

#include <array>

#include "platform/ui/tform.h"

class QLineEdit;
class QPushButton;
class QTabWidget;
class TCUSFACFORM;
class TDBGRIDW;

class TzfAddress : public TForm {
    Q_OBJECT
  public:
    explicit TzfAddress(QWidget* parent = nullptr);
    ~TzfAddress() override;

    // What an address button does once the caller has set AddrTarget and OldAddress: finds the
    // dialog (or makes it), tells it who called and shows it without waiting. An open dialog is
    // only re-targeted; its boxes stay as they are.
    static TzfAddress* ShowFor(int callerKind);

    // 1 the vendor form, 2 the customer form.
    int CallerKind = 2;
    // The calling form while it is open, else nullptr.
    TCUSFACFORM* Caller() const;

    // Puts t in place of the new-address box's selection; the caret ends after it.
    void InsertText(const QString& t);
    // A double-click in the list of a page (0 縣市 .. 5 巷).
    void ListDblClick(int page);
    void OKClick();
    void ClearClick();

    QLineEdit* edOld = nullptr;
    QLineEdit* edAddress = nullptr;
    QTabWidget* PCChoose = nullptr;
    std::array<TDBGRIDW*, 6> Lists{};
    QPushButton* btnOK = nullptr;
    QPushButton* btnClear = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FormShow();
    QWidget* buildKeypad();
    void setComposed(const QString& text, int caret);

    // The box's selection as it was when it lost the focus, with the caret and text it belongs to.
    struct LostSelection {
        int start = 0;
        int length = 0;
        int cursor = -1;
        QString text;
    } lostSelection_;
};
