// DeferredTells: what a write tells, held until its transaction has ended. A box shown inside a
// write transaction keeps every other workstation's save waiting until the person answers it, and
// on a server the session is ended after 30 s with the action lost: decide under the lock, end
// the transaction, then tell.
//
//   DeferredTells tells(ctx);
//   WithTransaction(db, [&] {
//       tells.Clear();  // a write tried again tells only what its last attempt found
//       if (closed) return tells.Quiet().tell(QStringLiteral("已結案!無法入庫!"));
//       ...
//   });
//   tells.Show();
//
// Tells and refusals given to Quiet() are held in order, with their kind and caption. A question
// cannot wait for its answer: asked of Quiet() it goes to the user at once, so ask before the
// write begins.
#pragma once

#include <QString>
#include <vector>

#include "core/corecontext.h"

class DeferredTells {
  public:
    explicit DeferredTells(const CoreContext& ctx);
    DeferredTells(const DeferredTells&) = delete;
    DeferredTells& operator=(const DeferredTells&) = delete;

    // The context to hand the work inside the transaction.
    const CoreContext& Quiet() const { return quiet_; }
    // Forgets what was held.
    void Clear() { held_.told.clear(); }
    bool Empty() const { return held_.told.empty(); }
    // Tells what was held, in order, and forgets it. Inside a transaction still open (the work
    // joined a caller's) it waits for that one's commit; a rollback drops it there.
    void Show();

  private:
    enum class Kind { Tell, Refuse, RefuseAsError };
    struct Told {
        Kind kind;
        QString text;
        QString caption;
    };
    class Held : public UserPrompts {
      public:
        explicit Held(UserPrompts* shown) : shown_(shown) {}
        void Tell(const QString& text, const QString& caption) override {
            told.push_back({Kind::Tell, text, caption});
        }
        void Refuse(const QString& text, const QString& caption) override {
            told.push_back({Kind::Refuse, text, caption});
        }
        void RefuseAsError(const QString& text, const QString& caption) override {
            told.push_back({Kind::RefuseAsError, text, caption});
        }
        bool AskYesNo(const QString& text, const QString& caption, bool defaultYes) override {
            return shown_ ? shown_->AskYesNo(text, caption, defaultYes) : defaultYes;
        }
        bool AskOkCancel(const QString& text, const QString& caption) override {
            return shown_ ? shown_->AskOkCancel(text, caption) : true;
        }
        std::vector<Told> told;

      private:
        UserPrompts* shown_;
    };

    const CoreContext& shown_;
    Held held_;
    CoreContext quiet_;
};
