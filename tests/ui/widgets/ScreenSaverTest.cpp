// Holding off the screen saver: the Inhibit and UnInhibit calls themselves, answered by a screen
// saver of the test's own over a private D-Bus connection.

#include "ui/widgets/desktop/ScreenSaver.h"

#include "PeerBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTest>

#include <gtest/gtest.h>


using namespace qv::ui;

namespace {

/// A screen saver that grants cookies counting from 40, or refuses them.
class FakeScreenSaver : public QDBusVirtualObject
{
public:
    bool refuse = false;
    QList<QDBusMessage> calls;

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& from) override
    {
        calls.append(message);
        if (message.member() == QLatin1String("Inhibit")) {
            from.send(refuse ? message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                                   QStringLiteral("No"))
                             : message.createReply(QVariant::fromValue(quint32(40 + calls.size()))));
            return true;
        }
        return message.member() == QLatin1String("UnInhibit");
    }
    QString introspect(const QString&) const override { return {}; }
};

} // namespace

TEST(ScreenSaver, InhibitGrantsACookieThatUnInhibitHandsBack)
{
    FakeScreenSaver screenSaver;
    qv::ui::test::PeerBus bus(QStringLiteral("/org/freedesktop/ScreenSaver"), &screenSaver,
        QStringLiteral("qv-screen-saver-test"));
    ASSERT_TRUE(bus.connect());
    {
        const QDBusConnection& client = bus.client();
        QList<quint32> cookies;
        inhibitScreenSaverOnBus(client, QStringLiteral("Presenting"), [&](quint32 cookie) { cookies.append(cookie); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return !cookies.isEmpty(); }));
        EXPECT_EQ(cookies, QList<quint32> { 41 });
        const QDBusMessage inhibit = screenSaver.calls.constFirst();
        EXPECT_EQ(inhibit.interface(), QStringLiteral("org.freedesktop.ScreenSaver"));
        ASSERT_EQ(inhibit.arguments().size(), 2);
        EXPECT_EQ(inhibit.arguments().at(1).toString(), QStringLiteral("Presenting"));

        releaseScreenSaverOnBus(client, 41);
        ASSERT_TRUE(QTest::qWaitFor([&] { return screenSaver.calls.size() == 2; }));
        EXPECT_EQ(screenSaver.calls.at(1).member(), QStringLiteral("UnInhibit"));
        EXPECT_EQ(screenSaver.calls.at(1).arguments().value(0).toUInt(), 41u);

        // A refusal grants nothing: there is no cookie to release later.
        screenSaver.refuse = true;
        inhibitScreenSaverOnBus(client, QStringLiteral("Presenting"), [&](quint32 cookie) { cookies.append(cookie); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return screenSaver.calls.size() == 3; }));
        // Answers come in order: once the next call is granted, the refused one has been answered.
        screenSaver.refuse = false;
        inhibitScreenSaverOnBus(client, QStringLiteral("Presenting"), [&](quint32 cookie) { cookies.append(cookie); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return cookies.size() == 2; }));
        EXPECT_EQ(cookies.last(), 44u) << "the refused call granted nothing";
    }
}
