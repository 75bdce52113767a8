// The publication key in a real Secret Service. These tests fail, never skip, without one:
// run them on a private session bus with an unlocked throwaway keyring (see scripts/test).
#include "src/platform/secret_store.h"

#include <QMetaObject>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "memory_settings.h"
#include "qt_wait.h"

namespace cx {
namespace {

// Appended to failure messages, since a missing or locked Secret Service makes these tests fail
// rather than skip.
constexpr const char* kNoKeychainHint = " — ¿hay un Secret Service desbloqueado en el bus de sesión? "
                                        "(dbus-run-session y gnome-keyring-daemon --unlock)";

struct Status {
    bool ok = false;
    QString error;
};

class KeychainSecretStoreTest : public ::testing::Test {
protected:
    // Each test has its own service name: tests may run in parallel and never touch the
    // product's real entry.
    KeychainSecretStore store{QStringLiteral("Caudalix-pruebas-")
        + QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())};

    // Same pattern as `run` in the platform client tests: the callback must come once and only
    // after `start` has returned.
    template <class Start>
    Status await(Start start)
    {
        // Shared so the callback's copies stay valid even if it fires after `await` has returned.
        auto status = std::make_shared<std::optional<Status>>();
        auto returned = std::make_shared<bool>(false);
        bool synchronous = false;
        start([status, returned, &synchronous](bool ok, const QString& error) {
            synchronous = synchronous || !*returned;
            *status = Status{ok, error};
        });
        *returned = true;
        EXPECT_TRUE(test::waitUntil([&] { return status->has_value(); })) << kNoKeychainHint;
        EXPECT_FALSE(synchronous);
        // A wait that times out yields a failing Status saying "sin respuesta" instead of reading
        // an empty optional.
        return status->value_or(Status{false, QStringLiteral("sin respuesta")});
    }

    Status write(const QString& key)
    {
        return await([&](KeychainSecretStore::Done done) { store.writePublishKey(key, std::move(done)); });
    }
    Status remove()
    {
        return await([&](KeychainSecretStore::Done done) { store.deletePublishKey(std::move(done)); });
    }
    Status migrate(SettingsStore& settings)
    {
        return await([&](KeychainSecretStore::Done done) { store.migrateFromSettings(settings, std::move(done)); });
    }
    std::optional<std::string> read()
    {
        // The outer optional records whether the callback came at all; the inner one is the key or
        // its absence.
        auto answer = std::make_shared<std::optional<std::optional<std::string>>>();
        store.readPublishKey([answer](std::optional<std::string> key) { *answer = std::move(key); });
        EXPECT_TRUE(test::waitUntil([&] { return answer->has_value(); })) << kNoKeychainHint;
        // A timeout reads as no key.
        return answer->value_or(std::nullopt);
    }
};

TEST_F(KeychainSecretStoreTest, WriteReadOverwriteDelete)
{
    // Non-ASCII characters must survive the round trip through the keychain unchanged.
    const Status first = write(QStringLiteral("clave-ñandú-✓-123"));
    ASSERT_TRUE(first.ok) << first.error.toStdString() << kNoKeychainHint;
    EXPECT_EQ(read(), "clave-ñandú-✓-123");

    ASSERT_TRUE(write(QStringLiteral("otra")).ok);
    EXPECT_EQ(read(), "otra");

    ASSERT_TRUE(remove().ok);
    EXPECT_EQ(read(), std::nullopt);
    EXPECT_TRUE(remove().ok) << "borrar una clave ausente no es un error";

    // Writing an empty key leaves nothing to read back.
    ASSERT_TRUE(write(QString()).ok);
    EXPECT_EQ(read(), std::nullopt) << "una clave vacía es como ninguna";
}

TEST_F(KeychainSecretStoreTest, MigrationMovesTheKeyOutOfTheSettings)
{
    test::MemorySettings settings;
    settings.values = {{kPublishSecretKey, "heredada"}, {"cx_api_base", "https://plataforma.example"}};

    const Status moved = migrate(settings);

    ASSERT_TRUE(moved.ok) << moved.error.toStdString() << kNoKeychainHint;
    EXPECT_EQ(read(), "heredada");
    // Only the key leaves the settings; the other entry stays as it was.
    EXPECT_EQ(settings.values, (std::map<std::string, std::string>{{"cx_api_base", "https://plataforma.example"}}));

    // Once moved there is nothing left to move: the keychain keeps what it has.
    ASSERT_TRUE(write(QStringLiteral("actual")).ok);
    // With no key left in the settings, migrating again succeeds and does not replace the
    // keychain's current value.
    EXPECT_TRUE(migrate(settings).ok);
    EXPECT_EQ(read(), "actual");
}

TEST_F(KeychainSecretStoreTest, MigrationReportsAKeyThatCouldNotLeaveTheSettings)
{
    test::MemorySettings settings;
    settings.values = {{kPublishSecretKey, "heredada"}};
    // The settings refuse writes, so the key cannot be removed from them.
    settings.failWrites = true;

    const Status moved = migrate(settings);

    EXPECT_FALSE(moved.ok);
    EXPECT_FALSE(moved.error.isEmpty());
    // The key reached the keychain and is still in the settings as well, and the migration reports
    // this as a failure.
    EXPECT_EQ(read(), "heredada") << kNoKeychainHint;
    EXPECT_EQ(settings.get(kPublishSecretKey), "heredada");
}

// Without a keychain the key found in the settings is not kept there in clear: it is removed,
// and the settings note it so the administrator is asked to enter it again.
class KeychainThatRefuses : public KeychainSecretStore {
public:
    using KeychainSecretStore::KeychainSecretStore;
    // Refuses every write, answering through a queued call so the reply arrives after the caller
    // has returned, as with the real store.
    void writePublishKey(const QString&, Done done) override
    {
        QMetaObject::invokeMethod(
            this, [done = std::move(done)] { done(false, QStringLiteral("No hay llavero")); }, Qt::QueuedConnection);
    }
};

TEST(KeychainUnavailable, MigrationRemovesTheKeyFromTheSettingsAndSaysSo)
{
    test::MemorySettings settings;
    settings.values = {{kPublishSecretKey, "heredada"}, {"cx_api_base", "https://plataforma.example"}};
    KeychainThatRefuses store(QStringLiteral("Caudalix-pruebas-sin-llavero"));
    std::optional<Status> status;
    store.migrateFromSettings(settings, [&](bool ok, const QString& error) { status = Status{ok, error}; });
    ASSERT_TRUE(test::waitUntil([&] { return status.has_value(); }));
    EXPECT_FALSE(status->ok);
    EXPECT_EQ(status->error.toStdString(), kPublishSecretRemovedText);
    // The key is gone from the settings and a marker set to "1" takes its place; the other entry
    // is untouched.
    EXPECT_EQ(settings.values,
        (std::map<std::string, std::string>{
            {"cx_api_base", "https://plataforma.example"}, {kPublishSecretRemovedKey, "1"}}));
}

}  // namespace
}  // namespace cx
