// Report description: bands, groups, sources.
#include "platform/report/report.h"

Report::Report() = default;

void Report::setSource(ReportDataSource* source) {
    source_ = source;
    for (auto& band : bands_) {
        // Kind, not the band's present source, tells a sub-detail band: before either source is
        // set both are null, and a detail band made then would keep no source for its sums.
        if (band && band->kind() != ReportBand::Kind::SubDetail) band->source = source;
    }
    // Group headers and footers live outside bands_, so they are given the source here too. Their
    // source is the report's source, never the sub-detail source.
    for (auto& group : groups_) {
        group->header.source = source;
        group->footer.source = source;
    }
}

// Only a sub-detail band that already exists is updated here. A sub-detail band created later
// takes subSource_ in band().
void Report::setSubDetailSource(ReportDataSource* source, int maxLinesPerPage) {
    subSource_ = source;
    maxSubLines_ = maxLinesPerPage;
    if (bands_[int(ReportBand::Kind::SubDetail)])
        bands_[int(ReportBand::Kind::SubDetail)]->source = source;
}

// Bands are created lazily with the sources current at that moment. setSource and
// setSubDetailSource repoint existing bands, so the order of these calls does not matter.
ReportBand& Report::band(ReportBand::Kind kind) {
    auto& slot = bands_[int(kind)];
    if (!slot) {
        slot = std::make_unique<ReportBand>(kind, 0.0);
        slot->source = kind == ReportBand::Kind::SubDetail ? subSource_ : source_;
    }
    return *slot;
}

// A disabled band counts as absent, both for documentTitle and for the band that a sum defaults
// to.
const ReportBand* Report::activeBand(ReportBand::Kind kind) const {
    const auto& slot = bands_[int(kind)];
    return slot && slot->enabled ? slot.get() : nullptr;
}

ReportGroup& Report::addGroup(const QString& keyField) {
    // Groups are only ever appended, so the size before the push is the new group's index, and
    // that index is what resetGroup refers to.
    groups_.push_back(std::make_unique<ReportGroup>(int(groups_.size())));
    ReportGroup& group = *groups_.back();
    group.keyField = keyField;
    group.header.source = source_;
    group.footer.source = source_;
    return group;
}

template <typename F>
void Report::forEachBand(F f) const {
    for (const auto& band : bands_) {
        if (band) f(*band);
    }
    for (const auto& group : groups_) {
        f(group->header);
        f(group->footer);
    }
}

ReportItem* Report::item(const QString& name) const {
    ReportItem* found = nullptr;
    // The first match wins, in forEachBand order.
    forEachBand([&](const ReportBand& band) {
        if (!found) found = band.item(name);
    });
    return found;
}

QString Report::documentTitle() const {
    if (!caption.trimmed().isEmpty()) return caption.trimmed();
    const ReportItem* named = item(QStringLiteral("TITLE"));
    if (named && named->kind == ReportItem::Kind::Label && !named->text.trimmed().isEmpty())
        return named->text.trimmed();
    // When point sizes are equal, the first label met stays, so a title band label wins over a
    // page header label.
    const ReportItem* largest = nullptr;
    for (const auto kind : {ReportBand::Kind::Title, ReportBand::Kind::PageHeader}) {
        const ReportBand* band = activeBand(kind);
        if (!band) continue;
        for (const auto& i : band->items()) {
            if (i->kind != ReportItem::Kind::Label || i->text.trimmed().isEmpty()) continue;
            if (!largest || i->font.pointSize > largest->font.pointSize) largest = i.get();
        }
    }
    return largest ? largest->text.trimmed() : QString();
}

int Report::assignSums() {
    int slotCount = 0;
    forEachBand([&](const ReportBand& band) {
        for (const auto& item : band.items()) {
            if (item->kind != ReportItem::Kind::Sum) continue;
            // Slots are numbered 0, 1, 2… in forEachBand order. ReportContext::sum reads
            // LayoutState::sums at this slot.
            item->sumSlot = slotCount++;
            // A sum on a sub-detail header, line or footer band sums the sub-detail band by
            // default, and any other sum sums the detail band. When that band is absent or
            // disabled, summedBand stays null.
            if (!item->summedBand) {
                const bool lines = band.kind() == ReportBand::Kind::SubDetailHeader ||
                                   band.kind() == ReportBand::Kind::SubDetail ||
                                   band.kind() == ReportBand::Kind::SubDetailFooter;
                item->summedBand =
                    activeBand(lines ? ReportBand::Kind::SubDetail : ReportBand::Kind::Detail);
            }
            // With Auto scope, a sum on a group band resets with its own group, a sum on a
            // sub-detail header or footer resets with each master row, and any other sum runs over
            // the whole report.
            if (item->scope == ReportItem::Scope::Auto) {
                if (band.groupIndex >= 0) {
                    item->scope = ReportItem::Scope::Group;
                    if (item->resetGroup < 0) item->resetGroup = band.groupIndex;
                } else if (band.kind() == ReportBand::Kind::SubDetailHeader ||
                           band.kind() == ReportBand::Kind::SubDetailFooter) {
                    item->scope = ReportItem::Scope::MasterRow;
                } else {
                    item->scope = ReportItem::Scope::Report;
                }
            }
            // An explicit Group scope with no reset group resets with the innermost group. With
            // three groups it gets 2; with no groups it stays -1.
            if (item->scope == ReportItem::Scope::Group && item->resetGroup < 0)
                item->resetGroup = groups_.empty() ? -1 : int(groups_.size()) - 1;
        }
    });
    return slotCount;
}
