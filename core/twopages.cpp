// The tab control of a two-page form.
#include "core/twopages.h"

#include <QTabWidget>

QTabWidget* NewTwoPages(QWidget* owner, QWidget*& first, const QString& firstCaption,
                        QWidget*& second, const QString& secondCaption) {
    auto* pages = new QTabWidget(owner);
    pages->setObjectName(QStringLiteral("PageControl1"));
    first = new QWidget;
    first->setObjectName(QStringLiteral("TabSheet1"));
    second = new QWidget;
    second->setObjectName(QStringLiteral("TabSheet2"));
    pages->addTab(first, firstCaption);
    pages->addTab(second, secondCaption);
    return pages;
}
