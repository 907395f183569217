// The columns of the conditional customer and vendor list, and the file "Print01.txt" that keeps
// the chosen print columns from one run to the next: one line per column in print order, its
// two-digit index, two spaces and its title ("00  客戶編號"). The file lives in the user's
// configuration folder and is written in UTF-8; one written in Big5 still reads.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

struct PartnerColumn {
    const char* field;
    QString title;
    int widthPx;  // on screen, and as printed
};

// The 28 grid columns in index order.
const std::vector<PartnerColumn>& PartnerColumns();
// "07  聯絡人（二）": how a column is listed and stored.
QString PartnerColumnEntry(int index);

QString PrintColumnsFileName();
// The column indexes of the file's lines, in order; lines that name no column are skipped.
// Empty when the file is missing or empty.
std::vector<int> ReadPrintColumns(const QString& fileName);
bool WritePrintColumns(const QString& fileName, const std::vector<int>& columns);
// Writes the three columns 客戶編號, 公司名稱, 負責人 when there is no file yet.
void EnsurePrintColumns(const QString& fileName);

inline const QString kTooManyColumns = QStringLiteral("抱歉! 選擇項目只能低於十個欄位");
inline const QString kTooWide = QStringLiteral("抱歉! 選擇項目超過紙張寬度");
// The refusal of adding columns to the chosen ones (nine at most; the added ones, each its
// width plus 5, within 760 pixels), or empty.
QString CheckAddColumns(int chosenCount, const std::vector<int>& adding);
