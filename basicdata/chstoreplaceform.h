// TChstoreplaceForm: the storage-place picker; its clearing button returns empty texts.
#pragma once

#include "basicdata/codepickerform.h"

class TChstoreplaceForm : public TCodePickerForm {
    Q_OBJECT
  public:
    explicit TChstoreplaceForm(QWidget* parent = nullptr);

    QString ChosenPlaceName;
    QString ChosenPlaceID;

  protected:
    void Picked(const QString& id, const QString& name) override;
};

extern TChstoreplaceForm* ChstoreplaceForm;
