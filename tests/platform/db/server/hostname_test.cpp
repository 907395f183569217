// A server named by a host name: the name is resolved within the connection's bound, so that a
// name server that does not answer cannot freeze the window for the resolver's own timeouts, and
// libpq, given the address, does not resolve it again. The resolver is made slow for one name by
// this test program's own getaddrinfo, which every other name passes through untouched.
#include <dlfcn.h>
#include <netdb.h>

#include <QElapsedTimer>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "dbfixture.h"
#include "platform/db/databaseerror.h"
#include "platform/db/server/serverwait.h"
#include "silentproxy.h"

namespace {

// The name the resolver answers slowly (as 127.0.0.1), and how slowly; released at a test's end,
// so that a resolver's worker left waiting ends with it.
struct SlowName {
    std::mutex mutex;
    std::condition_variable released;
    std::string name;
    std::chrono::milliseconds delay{0};
    bool release = false;
    // Asked on the thread that connects: by libpq itself, beyond the connection's bound.
    std::thread::id connecting;
    bool askedWhileConnecting = false;
};

SlowName& slow() {
    static SlowName s;
    return s;
}

}  // namespace

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** found) {
    using Real = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
    if (node) {
        SlowName& s = slow();
        std::unique_lock lock(s.mutex);
        if (!s.name.empty() && s.name == node) {
            s.askedWhileConnecting =
                s.askedWhileConnecting || std::this_thread::get_id() == s.connecting;
            s.released.wait_for(lock, s.delay, [&] { return s.release; });
            node = "127.0.0.1";
        }
    }
    return real(node, service, hints, found);
}

namespace {

using namespace std::chrono_literals;

class ServerHostName : public DbFixture {
  protected:
    Engine engine() const override { return Engine::Server; }

    void SetUp() override {
        zelvar::db::ServerTimeouts t;
        t.connect = 1000ms;
        zelvar::db::SetServerTimeouts(t);
        DbFixture::SetUp();
        if (IsSkipped()) return;
        TDatabase::ReleaseAll();
        // The test server listens on a socket only: the proxy gives it a TCP address.
        proxy = std::make_unique<SilentProxy>(server->conninfo(), 25s);
    }
    void TearDown() override {
        {
            std::lock_guard lock(slow().mutex);
            slow().release = true;
            slow().name.clear();
        }
        slow().released.notify_all();
        TDatabase::ReleaseAll();
        proxy.reset();
        zelvar::db::SetServerTimeouts({});
        DbFixture::TearDown();
    }

    std::unique_ptr<SilentProxy> proxy;
};

TEST_F(ServerHostName, TheNameIsResolvedWithinTheConnectionsBoundAndOnce) {
    struct Case {
        const char* name;
        std::chrono::milliseconds delay;
        bool connects;
    };
    const Case cases[] = {{"zelvar-office.test", 300ms, true},
                          {"zelvar-unanswered.test", 20s, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard lock(slow().mutex);
            slow().name = c.name;
            slow().delay = c.delay;
            slow().connecting = std::this_thread::get_id();
            slow().askedWhileConnecting = false;
        }
        AliasConfig::SetAliasParams(
            "ZELVAR", {{"SERVER", proxy->conninfo(server->conninfo()) + " host=" + c.name}});
        TDatabase db("ZELVAR1", "ZELVAR");
        QElapsedTimer clock;
        clock.start();
        try {
            db.Open();
            EXPECT_TRUE(c.connects);
        } catch (const EDatabaseError& e) {
            EXPECT_FALSE(c.connects) << e.Message().toStdString();
            EXPECT_EQ(e.Message(), QStringLiteral("無法連線到資料庫伺服器：%1@%2")
                                       .arg(server->name(), QString::fromLatin1(c.name)));
            EXPECT_TRUE(e.Detail().contains(c.name)) << e.Detail().toStdString();
        }
        // The bound, with room for a loaded machine (the program's two sessions each resolve
        // it); libpq, given the address, resolved nothing.
        EXPECT_LT(clock.elapsed(), 3000);
        std::lock_guard lock(slow().mutex);
        EXPECT_FALSE(slow().askedWhileConnecting);
        TDatabase::ReleaseAll();
    }
}

}  // namespace
