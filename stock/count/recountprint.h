// The count list's print layouts: one for A4 paper and one for continuous paper (letter size),
// with the same bands and columns, over the count's lines joined with their goods.
#pragma once

#include <QString>

#include "core/boundstatement.h"

class Report;
class TQuery;

// The report's line query for a count: its lines with the goods' format text (規格) and the count's
// warehouse, by warehouse and goods number.
void OpenRecountLines(TQuery& lines, const QString& recountNo);
// Lays the report out for a paper kind ("A4", "DOT"; anything else keeps A4). The header values
// come from the count: its warehouse name, number, completion date and date.
void BuildRecountReport(Report& report, const QString& paperKind, const QVariantMap& header,
                        const QString& qtyFormat);
