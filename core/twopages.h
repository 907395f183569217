// The tab control of a two-page form: PageControl1 holding TabSheet1 and TabSheet2, the names the
// forms and their tests find them by.
#pragma once

#include <QString>

class QTabWidget;
class QWidget;

// Makes the control on `owner` with its two pages (set into `first` and `second`).
QTabWidget* NewTwoPages(QWidget* owner, QWidget*& first, const QString& firstCaption,
                        QWidget*& second, const QString& secondCaption);
