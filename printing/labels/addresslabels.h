// The address labels of customers and vendors: the query behind the label form, the print
// options as typed, and the label sheet. The sheet prints from the query's rows (only the chosen
// ones when the user picked rows), so whatever field a grid column was switched to prints.
#pragma once

#include <QFont>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "reports/reportrows.h"
#include "reports/reportsheet.h"

class TDatabase;

struct LabelConditions {
    QString noFrom, noTo;  // CUSFACNO range, each side only when typed
    QString address;       // the address begins with it
    QString classNo;       // empty: every grade
    QVariant salesId;      // null: every salesperson
    bool includeStopped = true;
};

ReportStatement LabelStatement(const LabelConditions& c);
ReportRows ReadLabelRows(TDatabase& db, const LabelConditions& c);

// The rows chosen in the grid, in grid order whatever order they were picked in.
ReportRows ChosenRows(const ReportRows& rows, std::vector<int> chosen);

// Sheet and label sizes in millimetres.
struct LabelSizes {
    int pageLength = 296, pageWidth = 210;
    int labelHeight = 37, labelWidth = 69;
};
// The four options as typed, each a whole positive number; false when one is not.
bool ReadLabelSizes(const QString& pageLength, const QString& pageWidth, const QString& labelHeight,
                    const QString& labelWidth, LabelSizes& sizes);
inline const QString kNotIntegerMessage = QStringLiteral("輸入錯誤 !\r請確定為整數 !");

// One printed line of a label: the field it shows (empty for a fixed text) and its font.
struct LabelLine {
    QString field;
    QFont font;
};

struct LabelLayout {
    LabelLine name;     // first line: grid column 1
    LabelLine address;  // second line: grid column 3
    LabelLine person;   // third line, right aligned, followed by "鈞啟　": grid column 2
    QString sender, senderAddress;
    QFont senderFont, senderAddressFont;
    int across = 3;  // labels side by side
    // Page and label sizes in millimetres; the sheet as designed when the options are not
    // applied (the text export).
    double pageLength = 297, pageWidth = 210;
    double labelHeight = 37, labelWidth = 69.9;
};

// One band a row of labels across, each label's texts in fields of its place (L1_0, L2_0, ...);
// no margins, heading or totals.
std::unique_ptr<ReportSheet> LabelSheet(const ReportRows& rows, const LabelLayout& layout);
