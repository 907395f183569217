// The pickers the list forms open: goods (ordinary and assembled only), storage places and goods
// types. Tests answer them through the hook instead of the modal windows.
#pragma once

#include <QString>
#include <QVariant>
#include <functional>

enum class ListPicker { Goods, Place, GoodsType };

struct Picked {
    QString shown;  // the goods number, the place's or type's name
    QString name;   // the goods name (goods only)
    QVariant id;    // the place's or type's id; null when the picker was cleared
};

// False when nothing was chosen. storeId filters the goods to a warehouse's when above 0.
bool PickForList(ListPicker kind, Picked& picked, int storeId = -1);

inline std::function<bool(ListPicker, Picked&)> ListPickerHook;
