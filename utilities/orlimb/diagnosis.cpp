// Analysis and repair of the flagged records of the error-record ring.
#include "utilities/orlimb/diagnosis.h"

#include "core/dravdberrreg.h"
#include "utilities/orlimb/solutioncode.h"

std::vector<ProblemRow> AnalyseRing() {
    std::vector<ProblemRow> rows;
    TDravDBErrReg ring;
    for (; !ring.Eof(); ring.Prior()) {
        const TDBErrorRecord& r = ring.CurrentRecord;
        if (!r.Locked) continue;
        // Cutting the name before the message is added keeps at most 25 characters for it, so a
        // 30-character form name keeps its first 25 characters and loses the ";".
        const QString name = (r.FormName + QStringLiteral(";")).left(25);
        rows.push_back({QStringLiteral("$") + QString::number(ProblemNumber(r.ErrorCode)),
                        (name + r.ErrorMsg).left(124),
                        r.ErrorCode != 0 ? QStringLiteral("中度") : QStringLiteral("輕微")});
    }
    return rows;
}

RepairOutcome RepairRing(const QString& typed, int weekday,
                         const std::function<void(int position)>& progress) {
    RepairOutcome out;
    if (typed.isEmpty()) {
        out.refusal = QStringLiteral("請輸入問題及解決方案的代碼於文字方塊中！");
        return out;
    }
    // Both refusals return before the ring is opened, so `marks` stays empty.
    if (!typed.startsWith(QLatin1Char('@'))) {
        out.refusal = QStringLiteral("輸入的問題及解決方案的代碼錯誤！");
        return out;
    }
    TDravDBErrReg ring;
    for (; !ring.Eof(); ring.Prior()) {
        // A copy, so the cleared flag can be written back through WriteCurrent.
        TDBErrorRecord r = ring.CurrentRecord;
        if (!r.Locked) continue;
        // Counts the locked records met so far, so each mark lines up with the same row of
        // AnalyseRing's list.
        const int row = static_cast<int>(out.marks.size());
        if (progress)
            for (int step = 1; step <= 1000; step += 250) progress(row * 1000 + step);
        if (typed == SolutionCode(ProblemNumber(r.ErrorCode), weekday)) {
            r.Locked = false;
            ring.WriteCurrent(r);
            out.marks.push_back(QStringLiteral("完成"));
        } else {
            out.marks.push_back(QStringLiteral("未完成"));
        }
        if (progress) progress((row + 1) * 1000);
    }
    return out;
}
