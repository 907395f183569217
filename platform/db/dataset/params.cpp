// Query parameters by name.
#include "platform/db/dataset/params.h"

#include "platform/db/databaseerror.h"

// Names are matched in order ignoring case, and the first match wins.
TParam* TParams::FindParam(const QString& name) const {
    for (const auto& p : list_)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0) return p.get();
    return nullptr;
}

TParam* TParams::ParamByName(const QString& name) const {
    if (TParam* p = FindParam(name)) return p;
    throw EDatabaseError(dbeInvalidParameter,
                         QStringLiteral("找不到參數 %1 (Parameter '%1' not found)").arg(name));
}

// Each name that stays moves its existing parameter into the new list, so its value, binding, type
// and old spelling are kept. A name repeated in the list gets a fresh parameter because the first
// one was moved out, which is why moved-from null entries are skipped. Parameters whose names are
// gone are destroyed when list_ is replaced.
void TParams::SetNames(const QStringList& names) {
    std::vector<std::unique_ptr<TParam>> next;
    for (const QString& n : names) {
        std::unique_ptr<TParam> kept;
        for (auto& p : list_)
            if (p && p->Name().compare(n, Qt::CaseInsensitive) == 0) kept = std::move(p);
        next.push_back(kept ? std::move(kept) : std::make_unique<TParam>(n));
    }
    list_ = std::move(next);
}

QStringList TParams::Names() const {
    QStringList names;
    for (const auto& p : list_) names << p->Name();
    return names;
}
