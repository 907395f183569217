// The light statement path: cached translations, prepared statements from the handle's cache,
// parameters bound by index, results read in place.
#include "platform/db/dataset/lightstatement.h"

#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/engine/handle.h"
#include "platform/db/engine/sqltranslator.h"

namespace zelvar::db {

namespace {
using Kind = SqlTranslator::Kind;

// Only these four kinds run on this path. Any other kind, such as a structure change, is refused
// by the text constructor and reported false by serves().
bool rowKind(int k) {
    const auto kind = static_cast<Kind>(k);
    return kind == Kind::Select || kind == Kind::Insert || kind == Kind::Update ||
           kind == Kind::Delete;
}
}  // namespace

bool LightStatement::serves(TDatabase& db, const QString& text) {
    // The text is compiled through the store, so a LightStatement built on the same text
    // afterwards takes the kind and translation worked out here.
    return !text.trimmed().isEmpty() && rowKind(db.ensureStore()->compiled(text)->kind);
}

LightStatement::LightStatement(TDatabase& db, const QString& text) : store_(db.ensureStore()) {
    if (text.trimmed().isEmpty())
        throw EDatabaseError(dbeSqlError,
                             QStringLiteral("沒有 SQL 敘述 (No SQL statement available)"));
    // Blank text is refused before compiling. The kind is checked on the compiled text, so a
    // structure change fails here rather than at exec().
    compiled_ = store_->compiled(text);
    if (!rowKind(compiled_->kind))
        throw EDatabaseError(
            dbeSqlError, QStringLiteral("此 SQL 敘述不可用於規則 (not a query or row change): %1")
                             .arg(text.left(80)));
}

LightStatement::LightStatement(TDatabase& db, const QString& sqliteText, const Native& native)
    : store_(db.ensureStore()),
      compiled_(std::make_shared<Store::Compiled>()),
      writes_(native.columns) {
    // The native text is used untranslated as its one statement and as the joined SELECT text.
    compiled_->translation.statements = QStringList{sqliteText};
    compiled_->joined = sqliteText;
    compiled_->target = SqlTranslator::normalizeTableName(native.target);
    // Any native write is recorded as an UPDATE, so exec() hands its table definition to runWrite
    // and bumps the target's version.
    compiled_->kind = static_cast<int>(native.target.isEmpty() ? Kind::Select : Kind::Update);
    // One empty name list for the single statement; bindAll fills it from the prepared statement
    // on first use.
    compiled_->parameters.resize(1);
}

LightStatement::~LightStatement() = default;

void LightStatement::bind(const QString& name, const QVariant& value) {
    // Names are held in capitals to match the upper-cased names bindAll reads from the statement.
    // Binding a name twice replaces its value and keeps its used flag.
    const QString key = name.toUpper();
    for (auto& [n, v] : values_)
        if (n == key) {
            v = value;
            return;
        }
    values_.emplace_back(key, value);
    used_.push_back(false);
}

void LightStatement::bindAll(Stmt& s, size_t statement) {
    // Parameter names are cached per statement in the shared compiled entry. They are recomputed
    // only when the statement's count differs from the cached list. For example, ":price" is
    // stored as "PRICE" once the leading sign is dropped.
    if (compiled_->parameters.size() <= statement) compiled_->parameters.resize(statement + 1);
    std::vector<QString>& names = compiled_->parameters[statement];
    const int count = s.parameterCount();
    if (static_cast<int>(names.size()) != count) {
        names.clear();
        for (int i = 1; i <= count; ++i) names.push_back(s.parameterName(i).mid(1).toUpper());
    }
    size_t unnamed = 0;
    for (int i = 0; i < count; ++i) {
        const QString& name = names[static_cast<size_t>(i)];
        // A '?' takes the next value from bindUnnamed only when such values were given. For
        // example, three '?' with two values binds the third as NULL, and unnamed then ends at 3,
        // not 2, so the check below raises.
        if (name.isEmpty() && !unnamed_.empty()) {
            s.bind(i + 1, unnamed < unnamed_.size() ? unnamed_[unnamed] : QVariant());
            ++unnamed;
            continue;
        }
        QVariant v;  // a parameter given no value is NULL, as in a query
        for (size_t k = 0; k < values_.size(); ++k)
            if (values_[k].first == name) {
                v = values_[k].second;
                used_[k] = true;
                break;
            }
        s.bind(i + 1, v);
    }
    if (unnamed != unnamed_.size())
        throw EDatabaseError(dbeInvalidParameter,
                             QStringLiteral("參數個數不符 (%1 unnamed parameters, %2 values)")
                                 .arg(unnamed)
                                 .arg(unnamed_.size()));
}

// A value counts as used once any statement's bindAll has matched its name. It is checked only
// after every statement is bound.
void LightStatement::checkAllUsed() const {
    for (size_t k = 0; k < values_.size(); ++k)
        if (!used_[k])
            throw EDatabaseError(
                dbeInvalidParameter,
                QStringLiteral("找不到參數 %1 (Parameter '%1' not found)").arg(values_[k].first));
}

int LightStatement::exec() {
    const Store::Translation& t = compiled_->translation;
    const auto kind = static_cast<Kind>(compiled_->kind);
    const QString& target = compiled_->target;
    // A write goes through the handle of the table it changes: autonomous tables through their own.
    Handle& h = target.isEmpty() ? store_->main() : store_->handleFor(target);
    // Every statement bound before any runs, so a wrong name changes nothing.
    std::vector<Stmt> statements;
    statements.reserve(static_cast<size_t>(t.statements.size()));
    // The position i of each statement picks its own parameter-name list in the compiled entry.
    for (int i = 0; i < t.statements.size(); ++i) {
        statements.emplace_back(h, t.statements[i]);
        bindAll(statements.back(), static_cast<size_t>(i));
    }
    checkAllUsed();
    int affected = 0;
    returned_ = QVariant();
    returnedRows_.clear();
    // Each statement is stepped to its end. Any row that has columns (a RETURNING) is collected,
    // returned_ keeps the first value of the first such row, and the handle's change count is
    // summed after each statement.
    auto run = [&] {
        for (Stmt& s : statements) {
            while (s.step()) {
                const int columns = s.columnCount();
                if (columns == 0) continue;
                QVariantList row;
                row.reserve(columns);
                for (int c = 0; c < columns; ++c) row.append(s.rawValue(c));
                if (returnedRows_.empty()) returned_ = row.front();
                returnedRows_.push_back(std::move(row));
            }
            s.reset();
            affected += h.changes();
        }
    };
    // Only an INSERT or UPDATE of a named table passes its table definition to runWrite. A DELETE,
    // a SELECT or a write with no known target passes null.
    const TableDef* def = (kind == Kind::Insert || kind == Kind::Update) && !target.isEmpty()
                              ? store_->tableDef(target)
                              : nullptr;
    const bool several = statements.size() > 1;
    h.runWrite(def, several, run, writes_.isEmpty() ? nullptr : &writes_);
    // A SELECT reports 0 and bumps no version even though its statements were stepped.
    if (kind == Kind::Select) return 0;
    // A write whose target is unknown bumps every table's version.
    if (!target.isEmpty())
        h.touch(target);
    else
        h.touchAll();
    return affected;
}

bool LightStatement::next() {
    // The first call prepares the joined text on the main handle, binds it as statement 0 and
    // checks for unused names. Later calls only step.
    if (!select_) {
        select_ = std::make_unique<Stmt>(store_->main(), compiled_->joined);
        bindAll(*select_, 0);
        checkAllUsed();
    }
    if (select_->step()) return true;
    select_->reset();  // read to its end: it holds nothing while its owner goes on
    return false;
}

void LightStatement::readAlong(void (Stmt::*along)()) {
    // A non-SELECT returns without binding or sending anything. The statement is a local one,
    // separate from select_.
    if (static_cast<Kind>(compiled_->kind) != Kind::Select) return;
    Stmt s(store_->main(), compiled_->joined);
    bindAll(s, 0);
    checkAllUsed();
    (s.*along)();
}

void LightStatement::readAlongNextWrite() { readAlong(&Stmt::readAlongNextWrite); }

void LightStatement::readAlongNextRead() { readAlong(&Stmt::readAlongNextRead); }

// Until next() has created select_, only columnCount() is usable, and it returns 0. The other
// accessors dereference select_.
int LightStatement::columnCount() const { return select_ ? select_->columnCount() : 0; }
QString LightStatement::columnName(int i) const { return select_->columnName(i); }
bool LightStatement::isNull(int i) const { return select_->isNull(i); }
std::int64_t LightStatement::int64(int i) const { return select_->int64(i); }
double LightStatement::real(int i) const { return select_->real(i); }
QString LightStatement::text(int i) const { return select_->text(i); }
QVariant LightStatement::value(int i) const { return select_->rawValue(i); }

QVariant LightStatement::typedValue(int i) {
    // Worked out once per text (the cache is emptied by a change of structure).
    if (types_.empty() &&
        compiled_->columnTypes.size() == static_cast<size_t>(select_->columnCount()))
        types_ = compiled_->columnTypes;
    // Otherwise each column gets the type of the stored field it comes from. A column with no
    // origin, one from a zelvar_ table or one whose field is not found stays ftUnknown.
    if (types_.empty()) {
        for (int c = 0; c < select_->columnCount(); ++c) {
            TFieldType type = ftUnknown;
            const QString table = select_->columnTable(c);
            const QString origin = select_->columnOrigin(c);
            if (!table.isEmpty() && !origin.isEmpty() && !table.startsWith("zelvar_"))
                if (const TableDef* t = store_->tableDef(table))
                    if (const FieldDef* f = t->findField(origin)) type = f->type;
            types_.push_back(type);
        }
        // The worked-out types are stored in the shared compiled entry, so other statements on the
        // same text reuse them.
        compiled_->columnTypes = types_;
    }
    const auto type = static_cast<TFieldType>(types_[static_cast<size_t>(i)]);
    // An ftUnknown column comes back as its raw stored value. For example, a column from a date
    // field is read through value(i, ftDate).
    return type == ftUnknown ? select_->rawValue(i) : select_->value(i, type);
}

}  // namespace zelvar::db
