// The postal tables and their seed rows. The rows come from postal/postal.tsv, compiled in, so
// that the first run of a fresh installation has them without any file beside the program.
#include "basicdata/postaltables.h"

#include <QHash>
#include <QString>
#include <QStringList>

extern const char kPostalTsv[];

namespace {

TableDef PostalTable(const QString& name, bool withDistrict, int nameSize, bool withCode) {
    TableDef t;
    t.name = name;
    t.fields.push_back({"ID1", ftString, 1});
    if (withDistrict) t.fields.push_back({"ID2", ftString, 1});
    t.fields.push_back({"TheName", ftString, nameSize});
    if (withCode) t.fields.push_back({"TheCode", ftString, 3});
    // ID2 runs A..Z then a..z within a city: the key compares it exactly.
    const QString key = !withDistrict ? QStringLiteral("ID1")
                        : withCode    ? QStringLiteral("ID1;ID2")
                                      : QStringLiteral("ID1;ID2;TheName");
    t.indexes = {IndexDef(QString(), key, ixPrimary)};
    // Lists of counties and cities read in Big5 order; a name in the key keeps the plain order.
    if (!key.contains(QStringLiteral("TheName"))) t.orderInBig5({QStringLiteral("TheName")});
    return t;
}

}  // namespace

std::vector<TableDef> PostalTableDefs() {
    std::vector<TableDef> tables = {
        PostalTable(QStringLiteral("ADDRESS1"), false, 8, true),
        PostalTable(QStringLiteral("ADDRESS2"), true, 8, true),
        PostalTable(QStringLiteral("ADDRESS3"), true, 12, false),
        PostalTable(QStringLiteral("ADDRESS4"), true, 12, false),
        PostalTable(QStringLiteral("ADDRESS5"), true, 12, false),
        PostalTable(QStringLiteral("ADDRESS6"), true, 12, false),
    };
    QHash<QString, TableDef*> byName;
    for (TableDef& t : tables) byName.insert(t.name, &t);

    // Lines: table, ID1, ID2, TheName, TheCode; each section opens with the header line.
    const QStringList lines = QString::fromUtf8(kPostalTsv).split('\n', Qt::SkipEmptyParts);
    for (const QString& raw : lines) {
        QString line = raw;
        line.remove('\r');
        const QStringList cells = line.split('\t');
        if (cells.size() < 5) continue;
        TableDef* t = byName.value(cells[0]);
        if (!t) continue;  // the header line
        QVariantList row{cells[1]};
        if (t->findField(QStringLiteral("ID2"))) row << cells[2];
        row << cells[3];
        if (t->findField(QStringLiteral("TheCode"))) row << cells[4];
        t->seedRows.append(row);
    }
    return tables;
}
