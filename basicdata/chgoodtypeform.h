// TCHGoodTypeForm: the goods-category picker; its clearing button returns Chosen with empty texts.
#pragma once

#include "basicdata/codepickerform.h"

class TCHGoodTypeForm : public TCodePickerForm {
    Q_OBJECT
  public:
    explicit TCHGoodTypeForm(QWidget* parent = nullptr);

    bool Chosen = false;
    QString ChosenTypeName;
    QString ChosenTypeID;

  protected:
    void Picked(const QString& id, const QString& name) override;
};

extern TCHGoodTypeForm* CHGoodTypeForm;
