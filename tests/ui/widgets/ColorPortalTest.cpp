// The desktop portal's colour picker, answered by a portal of the test's own over a private
// D-Bus connection, and the picker's eyedropper on it.

#include "ControlsTestSupport.h"

#include "ui/widgets/controls/ColorPicker.h"
#include "ui/widgets/desktop/ColorPortal.h"
#include "ui/widgets/desktop/ScreenColor.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServer>
#include <QDBusVirtualObject>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <limits>

using namespace qv::ui;
using qv::ui::test::InteractionSpies;

namespace {

// The path and interface names are fixed by the desktop portal's D-Bus interface.
const QString kDesktopPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRequestIface = QStringLiteral("org.freedesktop.portal.Request");

/// Results whose "color" entry is the structure (ddd) of the three components.
QVariantMap colorResults(double red, double green, double blue)
{
    QDBusArgument color;
    // The bounds make the three doubles one structure; without them they would be marshalled as
    // three separate values.
    color.beginStructure();
    color << red << green << blue;
    color.endStructure();
    QVariantMap results;
    results.insert(QStringLiteral("color"), QVariant::fromValue(color));
    return results;
}

/// A portal that answers PickColor with a request path and later, when told, its Response.
class FakePortal : public QDBusVirtualObject
{
public:
    /// Refuse PickColor as a desktop without the screenshot portal does.
    bool refuse = false;
    /// The requests asked for, and the requests closed.
    QStringList requests;
    QStringList closed;
    // QDBusConnection has no default constructor, so an unnamed, unconnected one stands here until
    // the first message arrives.
    QDBusConnection connection{QString()};

    // Returning true tells Qt that the message has been answered, the refusal included; false
    // leaves the error reply to Qt.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& from) override
    {
        // Kept because the Response is sent later, outside any call, and has to go back on the
        // same connection.
        connection = from;
        if (message.member() == QLatin1String("PickColor")) {
            if (refuse) {
                from.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                                   QStringLiteral("No such interface")));
                return true;
            }
            // The options are the second argument of PickColor, after the parent window, and carry
            // the caller's token for the request path.
            const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().value(1));
            // The token ends the path, so a caller can work out where its answer will appear. A
            // peer connection has no unique bus name, hence the fixed "peer" in its place.
            const QString path = kDesktopPath + QStringLiteral("/request/peer/") + options.value(QStringLiteral("handle_token")).toString();
            requests.append(path);
            from.send(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
            return true;
        }
        // Close is called on the request's own path, so the message path tells which request was
        // closed.
        if (message.member() == QLatin1String("Close") && message.interface() == kRequestIface) {
            closed.append(message.path());
            from.send(message.createReply());
            return true;
        }
        return false;
    }

    QString introspect(const QString&) const override { return {}; }

    /// Sends the Response of the last request: `code` with a colour of three components.
    void respond(uint code, double red, double green, double blue) { respondWith(code, colorResults(red, green, blue)); }

    /// Sends the Response of the last request: `code` with `results`.
    void respondWith(uint code, const QVariantMap& results)
    {
        // Needs at least one recorded request, since last() on an empty list is invalid; the tests
        // wait for the request first.
        QDBusMessage signal = QDBusMessage::createSignal(requests.last(), kRequestIface, QStringLiteral("Response"));
        // The Response carries the code first and then the map of results.
        signal << code << results;
        connection.send(signal);
    }
};

/// A private bus of two: the test's portal on one end, the program's side on the other.
class ColorPortalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server = std::make_unique<QDBusServer>(QStringLiteral("unix:tmpdir=/tmp"));
        ASSERT_TRUE(server->isConnected());
        // The client connects directly, without a bus daemon, and this lets it in without
        // credentials.
        server->setAnonymousAuthenticationAllowed(true);
        QObject::connect(server.get(), &QDBusServer::newConnection, server.get(), [this](const QDBusConnection& connection) {
            // A copy is kept because the connection handed to the slot would otherwise close once
            // the last reference to it goes.
            serverSide = std::make_unique<QDBusConnection>(connection);
            // SubPath sends calls on the request paths below the desktop path to the portal as
            // well, which Close depends on.
            serverSide->registerVirtualObject(kDesktopPath, &portal, QDBusConnection::SubPath);
        });
        client = std::make_unique<QDBusConnection>(QDBusConnection::connectToPeer(server->address(), QStringLiteral("qv-portal-test")));
        ASSERT_TRUE(client->isConnected());
        // newConnection arrives through the event loop. Before it has run, the portal is not
        // registered and a PickColor call would find nobody.
        ASSERT_TRUE(QTest::qWaitFor([this] { return serverSide != nullptr; }));
        setColorPortalConnectionForTesting(*client);
        setScreenSamplingForTesting(ScreenSampling::Portal);
    }

    void TearDown() override
    {
        // The overrides go first, so that nothing can pick up the test's connection while it is
        // being closed.
        setScreenSamplingForTesting(std::nullopt);
        setColorPortalConnectionForTesting(std::nullopt);
        QDBusConnection::disconnectFromPeer(QStringLiteral("qv-portal-test"));
    }

    /// Waits until `request` listens on the request the portal named.
    bool waitForRequest(const ColorPortalRequest& request)
    {
        // Both sides must agree on the path before a Response is sent; a signal sent earlier could
        // arrive while the request is not listening and be lost.
        return QTest::qWaitFor([&] { return !portal.requests.isEmpty() && request.requestPath() == portal.requests.last(); });
    }

    // Declared first and so destroyed last: the connections below deliver messages to it and must
    // be gone before it is.
    FakePortal portal;
    std::unique_ptr<QDBusServer> server;
    std::unique_ptr<QDBusConnection> serverSide;
    std::unique_ptr<QDBusConnection> client;
};

} // namespace

TEST_F(ColorPortalTest, ReadsOnlyWellFormedColours)
{
    struct Case
    {
        QVariantMap results;
        QColor picked; // invalid: the answer is no colour
    };
    const double nan = std::nan("");
    const double infinity = std::numeric_limits<double>::infinity();
    // Components run from 0 to 1 and are scaled by 255: 0.2, 0.4 and 0.6 give 51, 102 and 153,
    // that is 0x33, 0x66 and 0x99. Finite values out of range are clamped, so -1 gives 0 and 2
    // gives 255, while 0.5 rounds up to 128. NaN, infinity, a string in place of the structure and
    // a missing entry give no colour.
    const Case cases[] = {
        {colorResults(0.2, 0.4, 0.6), QColor(0x33, 0x66, 0x99)},
        {colorResults(-1, 2, 0.5), QColor(0, 255, 128)},
        {colorResults(nan, 0, 0), QColor()},
        {colorResults(0, infinity, 0), QColor()},
        {{{QStringLiteral("color"), QStringLiteral("#336699")}}, QColor()},
        {{}, QColor()},
    };
    for (const Case& c : cases) {
        ColorPortalRequest request(*client);
        QSignalSpy picked(&request, &ColorPortalRequest::picked);
        QSignalSpy unavailable(&request, &ColorPortalRequest::unavailable);
        request.start();
        ASSERT_TRUE(waitForRequest(request));
        // Code 0 reports success for every case, so the contents of the results alone decide the
        // outcome.
        portal.respondWith(0, c.results);
        // Each request ends with one of the two signals, and waiting for their sum catches either.
        ASSERT_TRUE(QTest::qWaitFor([&] { return picked.count() + unavailable.count() == 1; }));
        if (c.picked.isValid()) {
            ASSERT_EQ(picked.count(), 1);
            EXPECT_EQ(picked.at(0).at(0).value<QColor>(), c.picked);
        } else {
            EXPECT_EQ(unavailable.count(), 1) << "a malformed answer counts as no portal";
        }
    }
}

TEST(ColorPortal, WithoutAConnectionItIsUnavailableAtOnce)
{
    // No connection was ever opened under this name, so the object is valid but not connected.
    ColorPortalRequest request(QDBusConnection(QStringLiteral("qv-no-such-connection")));
    QSignalSpy unavailable(&request, &ColorPortalRequest::unavailable);
    request.start();
    // Checked with no event loop in between: the signal must come from inside start() itself.
    EXPECT_EQ(unavailable.count(), 1);
    EXPECT_FALSE(request.isPending());
}

TEST_F(ColorPortalTest, PickedColourEndsTheRequest)
{
    ColorPortalRequest request(*client);
    QSignalSpy picked(&request, &ColorPortalRequest::picked);
    request.start();
    // Pending from the moment of the call, before the portal has replied with a path.
    EXPECT_TRUE(request.isPending());
    ASSERT_TRUE(waitForRequest(request));
    portal.respond(0, 0.2, 0.4, 0.6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picked.count() == 1; }));
    EXPECT_EQ(picked.at(0).at(0).value<QColor>(), QColor(0x33, 0x66, 0x99));
    EXPECT_FALSE(request.isPending());
}

TEST_F(ColorPortalTest, RefusalMakesThePortalUnavailable)
{
    // Set before start(), because the portal looks at it when the call arrives.
    portal.refuse = true;
    ColorPortalRequest request(*client);
    QSignalSpy unavailable(&request, &ColorPortalRequest::unavailable);
    request.start();
    // Unlike a missing connection, a refusal comes back as an error reply, so the event loop has
    // to run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return unavailable.count() == 1; }));
    EXPECT_FALSE(request.isPending());
}

TEST_F(ColorPortalTest, EyedropperTakesThePortalsColour)
{
    ColorPicker picker;
    picker.setColor(Qt::white);
    InteractionSpies spies(&picker, &ColorPicker::colorChanged);
    picker.eyedropperButton()->click();
    EXPECT_TRUE(picker.isSampling());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "the portal draws its own picker";
    // The picker keeps its request as a child object, which is how the test reaches it.
    auto* request = picker.findChild<ColorPortalRequest*>();
    ASSERT_TRUE(request);
    ASSERT_TRUE(waitForRequest(*request));
    portal.respond(0, 0.2, 0.4, 0.6);
    // The answer travels over D-Bus, so the end of sampling is waited for before the colour is
    // read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker.isSampling(); }));
    EXPECT_EQ(picker.currentColor(), QColor(0x33, 0x66, 0x99));
    EXPECT_EQ(spies.counts(), "1/1/1");
    EXPECT_FALSE(picker.eyedropperButton()->isChecked());
}

TEST_F(ColorPortalTest, CancelledPortalChangesNothing)
{
    ColorPicker picker;
    picker.setColor(Qt::white);
    InteractionSpies spies(&picker, &ColorPicker::colorChanged);
    picker.eyedropperButton()->click();
    auto* request = picker.findChild<ColorPortalRequest*>();
    ASSERT_TRUE(request && waitForRequest(*request));
    // Code 1 means the user cancelled. The results still hold black, so a picker that ignored the
    // code would turn from white to black.
    portal.respond(1, 0, 0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker.isSampling(); }));
    EXPECT_EQ(picker.currentColor(), QColor(Qt::white));
    EXPECT_EQ(spies.counts(), "0/0/0");
}

TEST_F(ColorPortalTest, StoppingClosesThePendingRequest)
{
    ColorPicker picker;
    picker.eyedropperButton()->click();
    auto* request = picker.findChild<ColorPortalRequest*>();
    ASSERT_TRUE(request && waitForRequest(*request));
    // Saved while the request is alive, to look for it among the closed ones afterwards.
    const QString path = portal.requests.last();
    picker.eyedropperButton()->click();
    EXPECT_FALSE(picker.isSampling());
    // Sampling stops at once on the picker's side, but the Close call reaches the portal later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal.closed.contains(path); }));
}

TEST_F(ColorPortalTest, WithoutThePortalTheEyedropperReadsOwnWindows)
{
    portal.refuse = true;
    qv::ui::test::Swatch swatch(QColor(0x1f, 0xb8, 0xa6));
    swatch.setGeometry(400, 300, 100, 100);
    swatch.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&swatch));
    ColorPicker picker;
    picker.show();
    picker.eyedropperButton()->click();
    // The fallback begins once the error reply has arrived, and the mouse grab is the sign that
    // the picker has taken over the sampling itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QWidget::mouseGrabber() == &picker; }));
    EXPECT_TRUE(picker.isSampling());
    // Global (450, 350) is the middle of the swatch, which starts at (400, 300) and is 100 pixels
    // on each side.
    qv::ui::test::sendMouse(&picker, QEvent::MouseButtonPress, picker.mapFromGlobal(QPointF(450, 350)), Qt::LeftButton,
                            Qt::LeftButton);
    EXPECT_EQ(picker.currentColor(), QColor(0x1f, 0xb8, 0xa6));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}
