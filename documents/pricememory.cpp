// The price memory of partners (HISTORY): per partner and goods, the price last given in each
// unit and the columns a kind keeps beside it (dates, the partner's own code, a base quantity).
//
// Invariant: a partner has at most one HISTORY row per goods, and it changes only inside a save's
// write, so a cancelled document leaves no price memory. Writes held during a save (goods on one
// line only) give the same rows as each line's update-or-add would, grouped into few statements.
#include "documents/pricememory.h"

#include <QHash>
#include <algorithm>
#include <set>

#include "core/rocdate.h"
#include "platform/db/database.h"
#include "platform/db/dataset/lightstatement.h"
#include "platform/db/dataset/query.h"

PriceMemory::PriceMemory(const CoreContext& ctx, QString priceField)
    : ctx_(ctx), field_(std::move(priceField)) {}

void PriceMemory::BeginSave() {
    held_.clear();
    holding_ = false;
}

void PriceMemory::EndSave() {
    holding_ = false;
    WriteHeld();
}

QString PriceMemory::PriceColumn(int unitId) const {
    switch (unitId) {
        case 1:
            return field_ + QLatin1Char('L');
        case 2:
            return field_ + QLatin1Char('M');
        case 3:
            return field_;
        default:
            return QString();
    }
}

QString PriceMemory::PartnerPriceColumn(int unitId) const {
    return unitId == 1 || unitId == 2 ? PriceColumn(unitId) : field_;
}

const QString& PriceMemory::TodayRoc() const {
    const QDate today = ctx_.today();
    if (today != rocDay_ || rocToday_.isEmpty()) {
        rocToday_ = DateStrToRoc(today);
        rocDay_ = today;
    }
    return rocToday_;
}

void PriceMemory::Write(const QVariant& cusfacId, const QVariantMap& line, QString set,
                        BoundParams params) {
    // Inside the save's write: a cancelled document leaves no price memory.
    TDatabase& db = *ctx_.database;
    const BoundParams key = {{"C", cusfacId}, {"G", line.value(QStringLiteral("GOODSID"))}};
    const QString priceColumn = PriceColumn(line.value(QStringLiteral("UNITID")).toInt());
    if (!priceColumn.isEmpty()) {
        set += QStringLiteral(", %1 = :P").arg(priceColumn);
        params.emplace_back("P", line.value(QStringLiteral("PRICEU")).toDouble());
    }
    params.insert(params.begin(), key.begin(), key.end());
    if (holding_) {
        held_.push_back({cusfacId, key[1].second, set, std::move(params)});
        return;
    }
    if (ExecBound(
            db,
            QStringLiteral("UPDATE HISTORY SET %1 WHERE CUSFACID = :C AND GOODSID = :G").arg(set),
            params) > 0)
        return;
    // The row is added the first time the partner takes the goods, with the values at once:
    // the set is plain "column = :param" pairs.
    QStringList columns{QStringLiteral("CUSFACID"), QStringLiteral("GOODSID")};
    QStringList values{QStringLiteral(":C"), QStringLiteral(":G")};
    for (const QString& pair : set.split(QLatin1Char(','))) {
        columns << pair.section(QLatin1Char('='), 0, 0).trimmed();
        values << pair.section(QLatin1Char('='), 1).trimmed();
    }
    ExecBound(db,
              QStringLiteral("INSERT INTO HISTORY (%1) VALUES (%2)")
                  .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
              params);
}

namespace {

// A value the rows carry (cast to REAL or TEXT as SQLite would bind it); others (a date, a time)
// are bound by name, one group per value.
bool rowsCarry(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return true;
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::Bool:
        case QMetaType::QString:
            return true;
        default:
            return false;
    }
}

}  // namespace

// The held price memory writes, two statements per partner and kind of write: the rows there are
// updated, the missing ones added with the same values, as each line's update-or-add would.
void PriceMemory::WriteHeld() {
    std::vector<HeldWrite> pending;
    pending.swap(held_);
    // Writes alike (partner, columns, the values bound whole) go together, in first-seen order.
    std::vector<std::vector<const HeldWrite*>> groups;
    QHash<QString, size_t> groupOf;
    for (const HeldWrite& p : pending) {
        QString key = p.cusfacId.toString() + QLatin1Char('\n') + p.set;
        for (size_t i = 2; i < p.params.size(); ++i)
            if (const QVariant& v = p.params[i].second; !rowsCarry(v))
                key += QLatin1Char('\n') +
                       (v.typeId() == QMetaType::QDateTime
                            ? QString::number(v.toDateTime().toMSecsSinceEpoch()) +
                                  QLatin1Char('@') + QString::number(v.toDateTime().offsetFromUtc())
                            : v.toString());
        auto it = groupOf.find(key);
        if (it == groupOf.end()) {
            it = groupOf.insert(key, groups.size());
            groups.emplace_back();
        }
        groups[*it].push_back(&p);
    }
    // A text or number every write of a group gives the same is bound once instead of carried
    // by each row: a date or discount seldom differs.
    const auto sameInEvery = [](const std::vector<const HeldWrite*>& writes, size_t index) {
        const QVariant& v = writes.front()->params[index].second;
        if (v.typeId() != QMetaType::Double && v.typeId() != QMetaType::QString) return false;
        return std::all_of(writes.begin(), writes.end(), [&](const HeldWrite* w) {
            const QVariant& o = w->params[index].second;
            return o.typeId() == v.typeId() && o == v;
        });
    };
    TDatabase& db = *ctx_.database;
    using zelvar::db::LightStatement;
    for (const auto& writes : groups) {
        const HeldWrite& first = *writes.front();
        // Each column of the set by its parameter; a value the rows carry reads as m.Vn.
        QStringList assigned, columns, selected, fields, types{QStringLiteral("REAL")};
        std::vector<size_t> carried;
        for (const QString& pair : first.set.split(QLatin1Char(','))) {
            const int eq = pair.indexOf(QLatin1Char('='));
            const QString column = pair.left(eq).trimmed();
            const QString name = pair.mid(eq + 1).trimmed().mid(1).toUpper();
            size_t index = 0;
            for (size_t i = 2; i < first.params.size(); ++i)
                if (first.params[i].first.toUpper() == name) index = i;
            QString value = QLatin1Char(':') + name;
            if (index != 0 && rowsCarry(first.params[index].second) &&
                !sameInEvery(writes, index)) {
                carried.push_back(index);
                value = QStringLiteral("m.V%1").arg(carried.size());
                // Typed as the values are, so that both engines read them alike.
                QString type = QStringLiteral("REAL");
                for (const HeldWrite* w : writes)
                    if (const QVariant& v = w->params[index].second; v.isValid() && !v.isNull()) {
                        if (v.typeId() == QMetaType::QString) type = QStringLiteral("TEXT");
                        break;
                    }
                types << type;
                fields << QStringLiteral("v.column%1 AS V%2")
                              .arg(carried.size() + 1)
                              .arg(carried.size());
            }
            assigned << column + QStringLiteral(" = ") + value;
            columns << column;
            selected << value;
        }
        // The columns written, as the length guard names them.
        QStringList written;
        for (const QString& c : columns) written << QString(c).remove(QLatin1Char('"'));
        for (size_t from = 0; from < writes.size(); from += kValuesRowsAtOnce) {
            const size_t to = std::min(writes.size(), from + kValuesRowsAtOnce);
            // The rows as bound values: the goods, then what each carries.
            std::vector<QVariant> rows;
            rows.reserve((to - from) * (carried.size() + 1));
            for (size_t k = from; k < to; ++k) {
                rows.push_back(writes[k]->goodsId);
                for (size_t i : carried) rows.push_back(writes[k]->params[i].second);
            }
            // Kept whole (LIMIT -1): each of its rows finds its history row by the index, rather
            // than the partner's every history row reading the rows again.
            const QString source =
                QStringLiteral(
                    "(SELECT CAST(:C AS REAL) AS C, v.column1 AS G%1 FROM %2 LIMIT -1) AS m")
                    .arg(fields.isEmpty() ? QString() : QStringLiteral(", ") + fields.join(u", "),
                         ValuesRows(static_cast<int>(to - from), types, QStringLiteral("v")));
            const auto run = [&](const QString& sql, const QStringList& writes) {
                LightStatement s(db, sql,
                                 LightStatement::Native{QStringLiteral("HISTORY"), writes});
                s.bindUnnamed(rows);
                s.bind(QStringLiteral("C"), first.cusfacId);
                for (size_t i = 2; i < first.params.size(); ++i)
                    if (std::find(carried.begin(), carried.end(), i) == carried.end() &&
                        selected.contains(QLatin1Char(':') + first.params[i].first.toUpper()))
                        s.bind(first.params[i].first, first.params[i].second);
                s.exec();
                return s.returnedRows();
            };
            // The rows there say which goods had one: when every goods had, nothing is added.
            std::set<qint64> updated;
            for (const QVariantList& r :
                 run(QStringLiteral("UPDATE HISTORY SET %1 FROM %2 WHERE HISTORY.CUSFACID = m.C "
                                    "AND HISTORY.GOODSID = m.G RETURNING HISTORY.GOODSID")
                         .arg(assigned.join(u", "), source),
                     written))
                updated.insert(r[0].toLongLong());
            const bool allThere =
                std::all_of(writes.begin() + from, writes.begin() + to, [&](const HeldWrite* w) {
                    return w->goodsId.isValid() && updated.count(w->goodsId.toLongLong());
                });
            if (!allThere)
                run(QStringLiteral(
                        "INSERT INTO HISTORY (CUSFACID, GOODSID, %1) SELECT m.C, m.G, %2 FROM "
                        "%3 WHERE NOT EXISTS (SELECT 1 FROM HISTORY h WHERE h.CUSFACID = m.C "
                        "AND h.GOODSID = m.G)")
                        .arg(columns.join(u", "), selected.join(u", "), source),
                    QStringList{QStringLiteral("CUSFACID"), QStringLiteral("GOODSID")} + written);
        }
    }
}
