// CusfacListQuery: the partner list and count statements of the partner form, with the query-mode
// conditions. Typed texts reach the statement only as bound parameters (a quote is searched for);
// a number box that holds no number refuses the whole query.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

#include "basicdata/partnerkind.h"

class TQuery;

class CusfacListQuery {
  public:
    enum Match { Prefix, Contains, Number };
    struct Condition {
        const char* field;
        Match match;
        bool date;  // a masked date box: empty while it shows only the mask
    };
    // The condition boxes in the order their lines are added.
    static const std::vector<Condition>& Conditions();

    // conditions: box text by field name (upper case), as shown.
    CusfacListQuery(const PartnerKind& kind, bool everyNumber, bool withStopped,
                    const QMap<QString, QString>& conditions = {});

    // False when a number box holds text that is no number; nothing is built then.
    bool Valid() const { return valid_; }
    bool HasConditions() const { return hasConditions_; }
    const QStringList& CountSql() const { return count_; }
    const QStringList& ListSql() const { return list_; }
    const std::vector<std::pair<QString, QVariant>>& Params() const { return params_; }

    // Puts the statement and its parameters on a closed query.
    void ApplyCount(TQuery& query) const;
    void ApplyList(TQuery& query) const;

    // A date box's text counts as filled when it is more than its empty mask.
    static bool Filled(const Condition& c, const QString& text);

  private:
    void apply(TQuery& query, const QStringList& sql) const;

    bool valid_ = true;
    bool hasConditions_ = false;
    QStringList count_;
    QStringList list_;
    std::vector<std::pair<QString, QVariant>> params_;
};
