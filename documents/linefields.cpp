// The goods line tables' columns as parts.
#include "documents/linefields.h"

namespace linefields {

// Opens with SQNO and the document's number column of ten characters, with STOREID only where
// `withStore`, then seven goods columns. Goods("INNO") gives SQNO, INNO, STOREID, GOODSID, SUBNO,
// GOODSNO, CFGOODSNO, GOODSNAME, FORMATA, QTY: ten columns, or nine without the store.
Fields Goods(const char* noField, bool withStore) {
    Fields f{{"SQNO", ftAutoInc}, {noField, ftString, 10}};
    if (withStore) f.push_back({"STOREID", ftFloat});
    f.insert(f.end(), {{"GOODSID", ftFloat},
                       {"SUBNO", ftString, 1},
                       {"GOODSNO", ftString, 13},
                       {"CFGOODSNO", ftString, 13},
                       {"GOODSNAME", ftString, 30},
                       {"FORMATA", ftString, 30},
                       {"QTY", ftFloat}});
    return f;
}

Fields Typed() { return {{"QTYT1", ftFloat}, {"QTYT2", ftFloat}, {"PRICE1", ftFloat}}; }

// PRICEU sits between QTYU and the serial numbers only where `priced`; otherwise SN follows QTYU
// directly.
Fields Units(bool priced) {
    Fields f{{"UNITID", ftInteger}, {"UNIT", ftString, 8}, {"QTYU", ftFloat}};
    if (priced) f.push_back({"PRICEU", ftFloat});
    f.insert(f.end(), {{"SN", ftInteger}, {"SN1", ftString, 1}});
    return f;
}

Fields Source() { return {{"InputNo", ftString, 10}, {"InputType", ftString, 1}}; }

// GOODSCOST follows PRICE only with `withCost`. The payment term columns take the kind's own names
// as given, a one-character way and a float day count, and Note() closes the part.
Fields Offer(const char* wayField, const char* dayField, bool withCost) {
    Fields f{{"QTYBASE", ftFloat}, {"QTYSUPORT", ftFloat}, {"PRICE", ftFloat}};
    if (withCost) f.push_back({"GOODSCOST", ftFloat});
    f.insert(f.end(), {{"ARRIVEDAY", ftFloat},
                       {"FROMAREA", ftString, 10},
                       {"MUSTBILL", ftString, 1},
                       {wayField, ftString, 1},
                       {dayField, ftFloat},
                       {"STATUS", ftString, 8},
                       Note()});
    return f;
}

Fields Backlog() { return {{"QTYWAIT", ftFloat}, {"MARKCANCEL", ftString, 1}}; }

Fields Asked() { return {{"TMP_QTYU", ftFloat}, {"TMP_PRICEU", ftFloat}}; }

FieldDef Note() { return {"NOTE", ftString, 12}; }

// Copies each part's fields after the previous part's, in list order, so the result keeps the
// stored column order the parts are written in.
Fields Join(std::initializer_list<Fields> parts) {
    Fields all;
    for (const Fields& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

}  // namespace linefields
