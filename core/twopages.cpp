// The tab control of a two-page form.
#include "core/twopages.h"

#include <QTabWidget>

#include "platform/ui/newnamed.h"

// Only the tab control gets `owner` as parent; addTab hands each page to the tab control, so the
// pages are owned through it.
QTabWidget* NewTwoPages(QWidget* owner, QWidget*& first, const QString& firstCaption,
                        QWidget*& second, const QString& secondCaption) {
    auto* pages = NewNamed<QTabWidget>("PageControl1", owner);
    first = NewNamed<QWidget>("TabSheet1");
    second = NewNamed<QWidget>("TabSheet2");
    pages->addTab(first, firstCaption);
    pages->addTab(second, secondCaption);
    return pages;
}
