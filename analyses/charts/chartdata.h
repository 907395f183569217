// The data behind the six statistics charts: each member's entities, figures and statements,
// the period list ("年", "月") and its bounds, and the points of the three layouts written into
// the chart's work table DATA1..DATA6.
//
// A point is never one statement of its own: each figure runs one grouped statement over every
// key and every period of the generation, and the points are read from its groups (a key or a
// period without documents is a point of 0). The work tables are temporary tables of the
// connection, so two workstations never empty each other's chart.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "reports/reportrows.h"

class TDatabase;

enum class PointLayout {
    FiguresOnX,   // "以欄位為X軸，固定時間": a line per entity, a point per figure
    PeriodsOnX,   // "以時間為X軸，固定欄位": a line per entity, a point per period
    FixedEntity,  // "固定" + entity: a line per figure of the selected entity
};

// One figure: a sum over a header joined to its lines (H and L in the texts), dated by a header
// column.
struct ChartFigureDef {
    QString name;
    QString header, lines, number;  // lines empty: the header alone
    QString date;                   // the header's date column
    QString value;                  // what is summed, e.g. "L.QTY*L.PRICE"
};

struct ChartMemberDef {
    int number = 0;  // 1..6: the form, its work table and its chart window
    QString caption, title, entityCaption;
    QString key;             // the key column in the statements ("H.CUSFACID", "S.BUYER")
    QString join;            // tables joined after the lines ("" or " JOIN STOCK S ON ...")
    bool keyByName = false;  // the salesclerk chart: the item is the name itself
    bool textKey = false;    // keys compare as text (names, goods numbers), not as ids
    std::vector<ChartFigureDef> figures;
};

// Members 1 to 6 (customer, vendor, goods, salesperson, buyer, store salesclerk).
const ChartMemberDef& ChartMember(int number);
QString ChartTableName(int number);

// The key of an entity item: the text between the first "(" and the first ")", or the whole
// item when the member keys by name.
QString EntityKey(const ChartMemberDef& member, const QString& item);

// The period list of the "年" and "月" buttons for the typed date range; nullopt when either
// edit is blank ("資料區間錯誤"). Empty when the range runs backwards.
std::optional<QStringList> YearPeriods(const QString& from, const QString& to);
std::optional<QStringList> MonthPeriods(const QString& from, const QString& to);

struct ChartPeriod {
    QString from, to;
};
// "89年5月": 089/05/01 to 089/05/31; "100年": 100/01/01 to 100/12/31.
ChartPeriod PeriodBounds(const QString& period);

struct ChartRequest {
    PointLayout layout = PointLayout::FiguresOnX;
    QStringList entities;  // the entity list's items, in order
    int selected = -1;     // the selected entity (the third layout; -1 takes the first)
    int figure = 0;        // the current figure (the second layout)
    QStringList periods;   // the period list (second and third layouts)
    QString from, to;      // the typed date range (first layout); blank sets no bound
};

struct ChartPoint {
    int line = 0, x = 0;
    QString xtxt, title;
    double y = 0;
};

// The points of a generation, line after line and, within a line, in the order of x.
std::vector<ChartPoint> ChartPoints(TDatabase& db, const ChartMemberDef& member,
                                    const ChartRequest& request);
// Empties the member's work table and writes the points into it.
void WriteChartTable(TDatabase& db, int number, const std::vector<ChartPoint>& points);
// The work table's rows (Rowid, Lineid, Xtxt, Ytxt, X, Y, Title) in the order written.
ReportRows ReadChartTable(TDatabase& db, int number);

// The ranking button: the entities with the highest sums in the typed range, highest first; at
// most ten, except the store salesclerks, who are all listed.
QStringList RankedEntities(TDatabase& db, int number, const QString& from, const QString& to);
// The "所有" button of the salesperson, buyer and store salesclerk charts.
QStringList AllEntities(TDatabase& db, int number, const QString& from, const QString& to);
