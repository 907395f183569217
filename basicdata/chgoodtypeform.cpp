// The goods-category picker.
#include "basicdata/chgoodtypeform.h"

// The constructor sets this, and OnDestroy clears it only while it still points at the form being
// destroyed.
TCHGoodTypeForm* CHGoodTypeForm = nullptr;

TCHGoodTypeForm::TCHGoodTypeForm(QWidget* parent)
    : TCodePickerForm(parent, {QStringLiteral("CHGoodTypeForm"), QStringLiteral("產品類別選擇"),
                               QStringLiteral("PHRASE01"), QStringLiteral("TypeID"),
                               QStringLiteral("TypeID"), QStringLiteral("類別編號"),
                               QStringLiteral("TYPEA"), QStringLiteral("類別名稱")}) {
    OnDestroy = [this] {
        if (CHGoodTypeForm == this) CHGoodTypeForm = nullptr;
    };
    CHGoodTypeForm = this;
}

// Both buttons end up here. 確定 passes the row's TypeID and TYPEA, while 清除 passes empty texts and
// still sets Chosen. Callers therefore tell a clear from a choice by the empty texts.
void TCHGoodTypeForm::Picked(const QString& id, const QString& name) {
    Chosen = true;
    ChosenTypeID = id;
    ChosenTypeName = name;
}
