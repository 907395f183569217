// TChstoreplaceForm: the storage-place picker; its clearing button returns empty texts.
#pragma once

#include "platform/db/datasource.h"
#include "platform/db/table.h"
#include "platform/ui/tform.h"

class QPushButton;
class TDBGRIDW;

class TChstoreplaceForm : public TForm {
    Q_OBJECT
  public:
    explicit TChstoreplaceForm(QWidget* parent = nullptr);

    TTable Table1;  // STOREPLACE, opened on show and closed on close
    TDataSource DataSource1{&Table1};
    TDBGRIDW* DBGrid1;
    QPushButton* OkBtn;
    QPushButton* ClearBtn;
    QString ChosenPlaceName;
    QString ChosenPlaceID;

    void OkBtnClick();
    void ClearBtnClick();
};

extern TChstoreplaceForm* ChstoreplaceForm;
