// The stock folds and cost lines of every document kind, in the orders their readers need.
#include "documents/stockmovements.h"

#include <algorithm>

const std::vector<TQtySource>& QtySources() {
    // Built once on the first call, in registry order, and shared afterwards; the language makes
    // this static initialisation thread-safe.
    static const std::vector<TQtySource> sources = [] {
        std::vector<TQtySource> all;
        for (const DocumentKind& k : DocumentKinds())
            all.insert(all.end(), k.stock.begin(), k.stock.end());
        return all;
    }();
    return sources;
}

const std::vector<TCostSource>& CostSources() {
    static const std::vector<TCostSource> sources = [] {
        std::vector<TCostSource> all;
        for (const DocumentKind& k : DocumentKinds())
            all.insert(all.end(), k.costs.begin(), k.costs.end());
        // stable_sort keeps registry order among cost lines of equal type; types compare as
        // integers, so a type that is not a number sorts as 0.
        std::stable_sort(all.begin(), all.end(), [](const TCostSource& a, const TCostSource& b) {
            return a.type.toInt() < b.type.toInt();
        });
        return all;
    }();
    return sources;
}

// An empty table list counts as present.
bool TablesPresent(const QStringList& names, const QStringList& tables) {
    for (const QString& t : tables)
        if (!names.contains(t, Qt::CaseInsensitive)) return false;
    return true;
}
