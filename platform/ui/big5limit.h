// Keeps the text of an edit within a number of Big5 bytes, the measure of alpha fields: typing
// stops at the limit instead of the field cutting the text when the record is posted.
#pragma once

class QLineEdit;

// Cuts the edit's text to maxBytes now, keeping the cursor; true when it had to.
bool FitBig5(QLineEdit* edit, int maxBytes);
// Applies FitBig5 after every change the user makes.
void LimitBig5(QLineEdit* edit, int maxBytes);
