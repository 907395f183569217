// The storage-place picker.
#include "basicdata/chstoreplaceform.h"

// The constructor sets this, and OnDestroy clears it only while it still points at the form being
// destroyed.
TChstoreplaceForm* ChstoreplaceForm = nullptr;

TChstoreplaceForm::TChstoreplaceForm(QWidget* parent)
    : TCodePickerForm(parent, {QStringLiteral("ChstoreplaceForm"), QStringLiteral("倉庫選擇"),
                               QStringLiteral("STOREPLACE"), QString(), QStringLiteral("PlaceID"),
                               QStringLiteral("位置編號"), QStringLiteral("PlaceName"),
                               QStringLiteral("存放位置")}) {
    OnDestroy = [this] {
        if (ChstoreplaceForm == this) ChstoreplaceForm = nullptr;
    };
    ChstoreplaceForm = this;
}

// There is no Chosen flag. After 確定 both fields hold the row's PlaceID and PlaceName, and after 清除
// both are empty.
void TChstoreplaceForm::Picked(const QString& id, const QString& name) {
    ChosenPlaceID = id;
    ChosenPlaceName = name;
}
