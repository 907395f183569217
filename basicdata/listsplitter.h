// The split between a form's pages and its list: the pages' boxes ask for more width than they
// need, so on the first showing the list is given two fifths of the width, enough to read its
// number and name columns.
#pragma once

class QSplitter;

// Runs once per splitter, after the shown form has its size; later calls do nothing.
void GiveListTwoFifths(QSplitter* splitter);
