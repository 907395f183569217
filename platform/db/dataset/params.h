// TParams: the parameters of a query, in order of first appearance in the SQL text. One name used
// twice is one parameter and takes one value. Names compare without regard to case.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/db/dataset/param.h"

class TParams {
  public:
    int Count() const { return static_cast<int>(list_.size()); }
    TParam* Item(int i) const { return list_.at(static_cast<size_t>(i)).get(); }
    TParam* operator[](int i) const { return Item(i); }
    TParam* FindParam(const QString& name) const;
    TParam* ParamByName(const QString& name) const;  // raises EDatabaseError dbeInvalidParameter
    void Clear() { list_.clear(); }
    // Rebuilds the list from names, keeping the values of names that stay.
    void SetNames(const QStringList& names);
    QStringList Names() const;

  private:
    std::vector<std::unique_ptr<TParam>> list_;
};
