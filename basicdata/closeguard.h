// The basic-data forms refuse to close while a record is being added or edited: what was typed
// and not saved would otherwise be dropped without a word.
#pragma once

#include <functional>
#include <initializer_list>

class TDataSet;
class TForm;

// From now on form refuses every close (結束, the window's close box, the end of the program)
// with "抱歉，請完成資料儲存程序 !" while editing() holds; otherwise its own close handling runs.
void RefuseCloseWhileEditing(TForm& form, std::function<bool()> editing);

// True while one of sets is being added or edited.
bool AnyEditing(std::initializer_list<const TDataSet*> sets);
