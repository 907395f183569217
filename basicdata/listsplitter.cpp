// The first-show split between a form's pages and its list.
#include "basicdata/listsplitter.h"

#include <QSplitter>

#include "platform/ui/postedcall.h"

void GiveListTwoFifths(QSplitter* splitter) {
    if (!splitter || splitter->property("listSized").toBool()) return;
    splitter->setProperty("listSized", true);
    // After the pending layout, when the splitter has the form's width.
    PostCall(splitter, [splitter] {
        const QList<int> sizes = splitter->sizes();
        if (sizes.size() != 2) return;
        const int total = sizes[0] + sizes[1];
        const int list = total * 2 / 5;
        if (total > 0 && sizes[1] < list) splitter->setSizes({total - list, list});
    });
}
