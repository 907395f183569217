// One column of a data grid: the field it shows and how.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

enum TColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };

struct DBGridColumn {
    QString FieldName;
    QString Title;   // empty: the field's display label
    int Width = -1;  // pixels; -1: from the field's display width
    bool ReadOnly = false;
    bool Visible = true;
    TColumnButtonStyle ButtonStyle = cbsAuto;  // cbsEllipsis: a "..." button while editing
    QStringList PickList;                      // values offered in a drop-down while editing
    QString DisplayFormat;  // number mask of this column only; empty: the field's own text
    int Alignment = 0;      // Qt::Alignment as int; 0: the field's
    QColor Color;           // background; invalid: the grid's

    DBGridColumn() = default;
    DBGridColumn(QString field, QString title = {}, int width = -1)
        : FieldName(std::move(field)), Title(std::move(title)), Width(width) {}
};
