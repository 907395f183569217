// The keypad code entry of the permission chooser.
#include "core/keyinnumform.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

#include "core/editw.h"
#include "platform/ui/newnamed.h"

QString KeyInCode;

namespace {
// Returned by ShowKeyInNum for any key that is not a keypad digit.
const QString kNoCode = QStringLiteral("!@#$");
}

TKEYINNUMFORM::TKEYINNUMFORM(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("KEYINNUMFORM"));
    SetCaption(QStringLiteral("請輸入代碼"));
    SetPosition(poScreenCenter);
    setWindowFlags(Qt::Tool);
    auto* layout = new QHBoxLayout(this);
    auto* label = NewNamed<QLabel>("Label1", QStringLiteral("代碼："), this);
    Editw1 = NewNamed<TEditW>("Editw1", this);
    Editw1->setStyleSheet(QStringLiteral("background: yellow; color: navy;"));
    layout->addWidget(label);
    layout->addWidget(Editw1);
    // Each change of the text is copied to KeyInCode, so it holds the typed code when the modal
    // loop ends.
    connect(Editw1, &QLineEdit::textChanged, this, [this] { EditW1Change(); });
    // With key preview the form's handlers see Enter first; setting the key to 0 marks it dealt
    // with and mrOk ends the modal loop.
    SetKeyPreview(true);
    OnKeyPress = [this](QChar& key) { EditW1KeyPress(key); };
    OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            SetModalResult(mrOk);
        }
    };
    // Activation and showing both call FormActivate; StartDigit is cleared on the first run, so
    // the digit is put in only once.
    OnActivate = [this] { FormActivate(); };
    OnShow = [this] { FormActivate(); };
}

void TKEYINNUMFORM::FormActivate() {
    if (StartDigit.isEmpty()) return;
    Editw1->setText(StartDigit);
    // The cursor goes after the digit, so the next one typed is appended.
    Editw1->setCursorPosition(Editw1->text().size());
    Editw1->setFocus();
    StartDigit.clear();
}

void TKEYINNUMFORM::EditW1Change() { KeyInCode = Editw1->text(); }

void TKEYINNUMFORM::EditW1KeyPress(QChar& key) {
    if (key == QChar('\r') || key == QChar('\n')) {
        key = QChar(0);
        SetModalResult(mrOk);
    }
}

QString ShowKeyInNum(int key, bool keypad) {
    // Only Qt::Key_0..Key_9 with keypad true open the form: Key_7 starts it holding "7".
    if (!keypad || key < Qt::Key_0 || key > Qt::Key_9) {
        KeyInCode = kNoCode;
        return KeyInCode;
    }
    TKEYINNUMFORM form;
    form.StartDigit = QString(QChar('0' + (key - Qt::Key_0)));
    // KeyInCode holds the digit from the start, so that digit is the result if nothing else is
    // typed.
    KeyInCode = form.StartDigit;
    // The form lives on the stack; whatever text it held when ShowModal returned is what comes
    // back.
    form.ShowModal();
    return KeyInCode;
}
