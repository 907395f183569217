// The movement kinds of the ledger and the monthly report, read from the document kinds.
#include "printing/lists/movementkinds.h"

namespace {

// The ledger movements of the kind whose header is `header`; the transfer has two.
const std::vector<MovementKind>& movesOf(const char* header) {
    static const std::vector<MovementKind> none;
    const DocumentKind* k = FindDocumentKind(QString::fromLatin1(header));
    return k ? k->ledger : none;
}

std::vector<MonthlyColumn> makeColumns() {
    auto of = [](const char* field, const MovementKind& kind, int openingSign,
                 const char* qty = nullptr) {
        return MonthlyColumn{QString::fromLatin1(field),
                             kind.tables,
                             kind.from,
                             kind.goods,
                             qty ? QString::fromLatin1(qty) : kind.qty,
                             kind.date,
                             openingSign};
    };
    // The stock-moving kinds up to the till's sale in their order, then borrowings and lendings
    // by their returned quantities (whatever their state), the transfers once, the adjustments
    // and goods in/out.
    std::vector<MonthlyColumn> c;
    int field = 4;
    for (const char* header : {"INDATA", "INDATAB", "OUTDATA", "OUTDATB", "ASSEGET", "ASSEBAK",
                               "ASSEIN", "DECGET", "DECBACK", "DECIN", "RETAILS"}) {
        const MovementKind& k = movesOf(header).at(0);
        c.push_back(of(QStringLiteral("T%1").arg(field++).toLatin1().constData(), k, k.sign));
    }
    MonthlyColumn borrow = of("T15", movesOf("BORROW").at(0), 0, "L.RETURNQTY");
    borrow.from =
        QStringLiteral("FROM BORROW H JOIN BORROWS L ON H.BORROWNO = L.BORROWNO WHERE 1 = 1");
    MonthlyColumn lend = of("T16", movesOf("LEND").at(0), 0, "L.RETURNQTY");
    lend.from = QStringLiteral("FROM LEND H JOIN LENDS L ON H.LENDNO = L.LENDNO WHERE 1 = 1");
    c.push_back(borrow);
    c.push_back(lend);
    c.push_back(of("T17", movesOf("MOVEA").at(0), 0));
    c.push_back(of("T18", movesOf("ADJUST").at(0), 1));
    c.push_back(of("T19", movesOf("GOODSIO").at(0), 1));
    return c;
}

}  // namespace

const std::vector<MovementKind>& LedgerKinds() {
    static const std::vector<MovementKind> kinds = [] {
        std::vector<MovementKind> all;
        for (const DocumentKind& k : DocumentKinds())
            all.insert(all.end(), k.ledger.begin(), k.ledger.end());
        return all;
    }();
    return kinds;
}

const std::vector<MonthlyColumn>& MonthlyColumns() {
    static const std::vector<MonthlyColumn> columns = makeColumns();
    return columns;
}
