// The slip copying (銷單複製作業) without widgets: one finished sales slip written anew for each
// customer of a work list, through the sales slip's own rules. Each copy is a real finished slip
// (stock, the stock date, the customer's totals and backlogs moved by the slip's own finishing),
// saved in its own short write, so that a later restore of a copy is exact.
#pragma once

#include <QString>
#include <QVariant>
#include <vector>

class TDatabase;
class TOutdataRules;

// One target customer of the work list, as the customer search found it.
struct TCopyTarget {
    QVariant cusfacId;
    QString cusfacNo, corp, name1, telNum1, address, trAddress, billCorp, uniform;
    int salesId = 0;
    QString getWay;
    QVariant getDay;
};

// The customers a search finds, with their salesperson: by number range, by a part of the name
// or by salesperson (condition 0, 1, 2); without stopped customers when asked. A customer without
// a salesperson (none given, or one deleted) is found too; its copy takes salesperson 1.
std::vector<TCopyTarget> FindCopyTargets(TDatabase& db, int condition, const QString& first,
                                         const QString& second, int salesId, bool withoutStopped);

// Whether the slip numbering lets copies be made: not while numbers are typed by the user.
bool SlipCopyAllowed(TDatabase& db);

// Copies the finished slip sourceNo (found whether or not its customer, salesperson and payment
// term rows remain) to every target in order, through `slip` (browsing). A
// refused or failed copy is cancelled, "資料複製失敗!!" and the error are shown and the copying
// stops; the copies made before stay. After the last: "已複製完成<n> 筆 至銷貨單". Returns the
// number of slips written.
int CopySlipToCustomers(TDatabase& db, TOutdataRules& slip, const QString& sourceNo,
                        const std::vector<TCopyTarget>& targets);
