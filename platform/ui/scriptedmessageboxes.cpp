// Scripted answers for message boxes, recorded in order.
#include "platform/ui/scriptedmessageboxes.h"

ScriptedMessageBoxes::ScriptedMessageBoxes(std::initializer_list<int> answers) : answers_(answers) {
    // The hook captures this; the destructor restores the hook it replaced.
    previous_ = SetMessageBoxHook([this](const MessageBoxRequest& r) {
        shown_.push_back(r);
        // With the script used up, the default button answers (0 if the request set none) and the
        // box counts as unanswered.
        if (answers_.empty()) {
            ++unanswered_;
            return r.defaultButton;
        }
        const int answer = answers_.front();
        answers_.pop_front();
        return answer;
    });
}

ScriptedMessageBoxes::~ScriptedMessageBoxes() { SetMessageBoxHook(std::move(previous_)); }

QStringList ScriptedMessageBoxes::Texts() const {
    QStringList out;
    for (const auto& r : shown_) out << r.text;
    return out;
}

QStringList ScriptedMessageBoxes::Captions() const {
    QStringList out;
    for (const auto& r : shown_) out << r.caption;
    return out;
}

// Drops the remaining script too; later boxes get their default button until Answer adds more.
void ScriptedMessageBoxes::Clear() {
    shown_.clear();
    answers_.clear();
    unanswered_ = 0;
}
