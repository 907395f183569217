// What a grid shows, as the user arranged it: its column titles and cell texts in the on-screen
// order (for the text export) and a report laid out from its columns (for printing).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class DBGrid;
class QWidget;
class Report;
class TDataSet;

struct GridColumnView {
    QString field, title, format;
    int widthPx = 0;
    bool right = false;
};

// The grid's columns in their current order, with their current widths.
std::vector<GridColumnView> GridColumnsOnScreen(DBGrid* grid);
QStringList GridTitles(DBGrid* grid);
// Every row of the data set, one text per column as the grid shows it; the current row is kept.
std::vector<QStringList> GridTexts(DBGrid* grid, TDataSet& rows);
// Lays the columns out side by side from startPx pixels, 5 pixels apart, with a line under the
// headings; A4 portrait with 6.35 mm margins.
void BuildGridReport(Report& report, const std::vector<GridColumnView>& columns,
                     const QString& title, int startPx = 10);
// The text export of a view: the file from chooseFile when set, else from the save dialog; the
// grid's titles and texts written to it, and the user told where they went.
void ExportGridText(QWidget* parent, DBGrid* grid, TDataSet& rows, const QString& proposed,
                    const std::function<QString(const QString& proposed)>& chooseFile);
