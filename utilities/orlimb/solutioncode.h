// The support procedure of the diagnosis program: a flagged error record gets a problem number,
// and the support staff answer it with a solution code that is valid for that problem on one
// day of the week. Kept apart so that the support side can compute the same codes.
#pragma once

#include <QString>

// The problem number shown for a record: its error code plus a fixed offset.
int ProblemNumber(int errorCode);
// "@" followed by 16 upper-case hexadecimal digits; weekday 1 (Monday) to 7 (Sunday).
QString SolutionCode(int problemNumber, int weekday);
