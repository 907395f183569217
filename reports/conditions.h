// The one way report conditions reach a statement: each condition is appended to the
// statement's WHERE as " AND ..." with its value bound, never pasted into the text, so a value a
// user typed cannot break or change the statement.
//
//   SqlConditions c;
//   c.addPeriod("OUTDATA.OUTDATE", Date1->Text(), Date2->Text());   // blank date: no bound
//   c.addRange("GOODS.GOODSNO", FromEdit->text(), ToEdit->text(), "NO");
//   c.addStartsWith("GOODS.GOODSNAME", "NAME", NameEdit->text());
//   c.addRangeChoice(choices[panel->index("RANGE")], panel->text("RANGE", 0),
//                    panel->text("RANGE", 1));
//   ReadRows(db, "SELECT ... WHERE 1=1" + c.text() + " ORDER BY ...", c.params());
#pragma once

#include <QString>
#include <QVariant>

#include "core/boundstatement.h"

// The masked Minguo date edit (and the month edit) when nothing was typed.
inline const QString kEmptyDateText = QStringLiteral("   /  /  ");
// A date or month typed in a masked box is blank when it holds nothing but the mask's blanks
// and slashes.
bool IsBlankDate(const QString& typed);
// A date typed in a masked box as a bound: a blank date is no bound (empty); a short year is
// padded ("95/01/15" -> "095/01/15") so that text order is date order.
QString DateBound(const QString& typed);
// A date typed in a masked box names a day of the calendar (a blank or half-typed one does not).
bool NamesADay(const QString& typed);
// Nothing typed: an empty text, or a date edit holding only its blanks.
bool EditIsEmpty(const QString& typed, bool date);

// One way of choosing documents by two typed values, as a number-range row offers it
// ("生產單號－生產單號", "產品編號＋生產日期"): each side's condition, with :V standing for its
// value, and whether the side is a date edit. An empty condition: the side adds nothing.
struct RangeChoice {
    QString caption;
    bool firstDate = false;
    bool secondDate = false;
    QString firstCondition;
    QString secondCondition;
};

class SqlConditions {
  public:
    // condition names the parameter (":NAME"); nothing is added for a null value.
    void add(const QString& condition, const QString& name, const QVariant& value);
    // A condition without a value (a fixed flag test, a join condition).
    void addFixed(const QString& condition);
    // field >= from and field <= to, each only when given (DateBound); parameters prefix + FROM
    // and prefix + TO.
    void addPeriod(const QString& field, const QString& from, const QString& to,
                   const QString& prefix = QStringLiteral("D"));
    // field >= from and field <= to, each only when not empty; parameters name + "1" and
    // name + "2". Values go as given (texts compare as texts, numbers as numbers).
    void addRange(const QString& field, const QVariant& from, const QVariant& to,
                  const QString& name);
    // The conditions of a range choice with the two typed values, as typed, bound as name + "1"
    // and name + "2"; a side left empty adds nothing, unless everySide (then an empty "to"
    // selects nothing).
    void addRangeChoice(const RangeChoice& choice, const QString& first, const QString& second,
                        bool everySide = false, const QString& name = QStringLiteral("V"));
    // field LIKE the typed text at its start; the text's own % and _ match only themselves.
    void addStartsWith(const QString& field, const QString& name, const QString& typed);

    QString text() const { return text_; }
    const BoundParams& params() const { return params_; }

  private:
    QString text_;
    BoundParams params_;
};
