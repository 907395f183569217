// The field list of a dataset.
#include "platform/db/dataset/fields.h"

#include "platform/db/databaseerror.h"

// The name is trimmed and upper-cased, so " price " and "Price" both find the field that add()
// stored under "PRICE".
TField* TFields::FindField(const QString& name) const {
    return byName_.value(name.trimmed().toUpper(), nullptr);
}

TField* TFields::FieldByName(const QString& name) const {
    if (TField* f = FindField(name)) return f;
    const QString who = owner_.isEmpty() ? QString() : owner_ + ": ";
    throw EDatabaseError(dbeFieldNotFound,
                         QStringLiteral("%1找不到欄位 '%2' (Field '%2' not found)").arg(who, name));
}

TField* TFields::FieldByNumber(int fieldNo) const {
    for (TField* f : list_)
        if (f->FieldNo() == fieldNo) return f;
    return nullptr;
}

void TFields::GetFieldNames(QStringList& names) const {
    names.clear();
    for (TField* f : list_) names << f->FieldName();
}

void TFields::clear() {
    list_.clear();
    byName_.clear();
}

void TFields::add(TField* f) {
    // Each field's index is set to its position in list_, so Field(i)->index is i while fields are
    // only appended after clear().
    f->setIndex(static_cast<int>(list_.size()));
    list_.push_back(f);
    // A second field with the same name in any case replaces the first in the hash, so name lookup
    // finds the later one.
    byName_.insert(f->FieldName().toUpper(), f);
}
