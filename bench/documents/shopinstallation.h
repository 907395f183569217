// A shop's installation in a temporary folder for the document benchmarks: every table of the
// program, seeded with raw SQL in one transaction to a shop size (goods, partners, finished sales
// slips and receivings with their lines, price history), the company connection the rules run on,
// and a raw SQLite handle on the same file for the raw side of a case.
#pragma once

#include <sqlite3.h>

#include <QDate>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "core/corecontext.h"

class TDatabase;
class ScriptedMessageBoxes;

struct ShopSize {
    const char* label;  // "1k": the size's name in the benchmark names
    int documents;      // finished slips, and as many finished receivings
    int goods;
    int customers;
    int vendors;
};

class ShopInstallation {
  public:
    explicit ShopInstallation(const ShopSize& size);
    ~ShopInstallation();
    ShopInstallation(const ShopInstallation&) = delete;
    ShopInstallation& operator=(const ShopInstallation&) = delete;

    static constexpr int kLinesPerDocument = 5;  // of a seeded document
    static constexpr int kStoreId = 1;

    const ShopSize& size() const { return size_; }
    TDatabase& database() { return *db_; }
    sqlite3* raw() { return raw_; }
    // The rules' context; its today is Today().
    const CoreContext& context() const { return ctx_; }
    ScriptedMessageBoxes& boxes() { return *boxes_; }

    // Each new document is dated a day after the last: the daily numbering allows 999 a day.
    QDate Today() const { return today_; }
    void NextDay() { today_ = today_.addDays(1); }

    // The seeded partners and goods by a running number (wrapping over the seeded ones).
    int CustomerId(int n) const;
    int VendorId(int n) const;
    static QString PartnerNo(int id);
    int GoodsId(int n) const;
    static QString GoodsNo(int goodsId);

    // "PRAGMA synchronous=..." on both connections.
    void SetSynchronous(const char* mode);

    // The installation's folder (its database in data/, its aliases in aliases.ini); Keep() leaves
    // it behind when the installation ends.
    QString folder() const { return dir_.path(); }
    void Keep() { dir_.setAutoRemove(false); }

  private:
    void seed();

    ShopSize size_;
    QTemporaryDir dir_;
    QString previousDir_;
    std::unique_ptr<TDatabase> db_;
    sqlite3* raw_ = nullptr;
    CoreContext ctx_;
    QDate today_;
    std::unique_ptr<ScriptedMessageBoxes> boxes_;
};

// A bench's two shops, each made when first asked for and one at a time, in registration order:
// the small one goes when the large one is asked for, so that two seeded files never stand on
// the disk together.
class SmallThenLargeShop {
  public:
    SmallThenLargeShop(const ShopSize& small, const ShopSize& large)
        : smallSize_(small), largeSize_(large) {}
    ShopInstallation& small() {
        if (!small_) small_ = std::make_unique<ShopInstallation>(smallSize_);
        return *small_;
    }
    ShopInstallation& large() {
        if (!large_) {
            small_.reset();
            large_ = std::make_unique<ShopInstallation>(largeSize_);
        }
        return *large_;
    }
    // The large shop handed over (made first when missing), for its copy on a server.
    std::unique_ptr<ShopInstallation> takeLarge() {
        large();
        return std::move(large_);
    }
    // Before the application object goes.
    void clear() {
        small_.reset();
        large_.reset();
    }

  private:
    ShopSize smallSize_, largeSize_;
    std::unique_ptr<ShopInstallation> small_, large_;
};
