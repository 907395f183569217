// The analysis and repair of the diagnosis program, without widgets: what it reads from the
// error-record ring and writes back into it.
//
// Rows are matched to records by position: a repair walks the ring newest first, as the last
// analysis did, and the i-th flagged record it meets answers to the i-th listed row.
#pragma once

#include <QString>
#include <functional>
#include <vector>

struct ProblemRow {
    QString status;    // "$" + problem number
    QString problem;   // form or component name, ";", message
    QString severity;  // "中度" or "輕微"
};

// Every flagged record of the ring, newest first.
std::vector<ProblemRow> AnalyseRing();

struct RepairOutcome {
    QString refusal;             // set when the typed code was refused before reading the ring
    std::vector<QString> marks;  // "完成" or "未完成", one per flagged record met, in list order
};

// Clears the flag of every flagged record whose expected code equals `typed` on `weekday`.
// `progress(position)` is called as the work advances over `flaggedCount` × 1000 positions.
RepairOutcome RepairRing(const QString& typed, int weekday,
                         const std::function<void(int position)>& progress = {});
