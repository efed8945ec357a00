// The start-up check against a real HTTPS server on 127.0.0.1 whose certificate comes from a
// test authority that the client is told to trust.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QPushButton>
#include <QSettings>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTcpSocket>
#include <QVBoxLayout>
#include <atomic>
#include <functional>
#include <iostream>
#include <optional>

#include "i18n/Catalogue.h"
#include "service/InstallId.h"
#include "service/ServiceRequest.h"
#include "service/ServiceThreads.h"
#include "service/ShellOpen.h"
#include "service/Update.h"
#include "service/UpdateDialog.h"
#include "service/UpdateStatus.h"
#include "tests/service/support/HttpsServer.h"
#include "tests/support/QtWait.h"
#include "tests/support/TempDir.h"

namespace ornifex {
namespace {

using test::HttpsServer;
using test::Pki;
using test::WaitFor;

struct Outcome {
    bool accepted = false;
    QString reply;
    bool notice = false;  // whether the bar was there when the callback came
};

class ServiceCheckTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(Pki().caCertificate.isEmpty());
        static bool trusted = false;
        if (!trusted) {
            AddServiceCaCertificates(QSslCertificate::fromPath(Pki().caCertificate));
            trusted = true;
        }
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(config_.str()));
        SetCurrentLanguage("de");
        SetUpdateRetryPause(std::chrono::milliseconds(20));
        SetShellOpener([this](const QUrl& url) {
            events_.append("open " + url.toString());
            opened_.append(url.toString());
        });
        SetUpdatePromptSeam([this](QDialog& prompt) {
            events_.append("prompt");
            ++prompts_;
            if (tickHold_)
                if (auto* hold = prompt.findChild<QCheckBox*>(kUpdateHoldName)) hold->setChecked(true);
            auto* buttons = prompt.findChild<QDialogButtonBox*>();
            buttons->button(answerYes_ ? QDialogButtonBox::Yes : QDialogButtonBox::No)->click();
        });
        window_.resize(300, 200);
        new QVBoxLayout(&window_);
        window_.show();
        SetUpdateMainWindow(&window_);
    }

    void TearDown() override {
        ShutdownUpdateService();
        EXPECT_EQ(RunningServiceThreads(), 0);
        SetUpdatePromptSeam({});
        SetShellOpener({});
        SetUpdateMainWindow(nullptr);
        SetUpdateRetryPause(std::chrono::milliseconds(10000));
    }

    // Runs one check to its end and returns what the callback got.
    std::optional<Outcome> Check(const QString& url, int timeoutMs = 15000) {
        std::optional<Outcome> outcome;
        CheckUpdate(
            url,
            [this, &outcome](bool accepted, const QString& reply) {
                events_.append("callback");
                outcome = Outcome{accepted, reply, Notice() != nullptr};
            },
            0);
        WaitFor([&outcome] { return outcome.has_value(); }, timeoutMs);
        return outcome;
    }

    UpdateStatusBar* Notice() {
        return window_.findChild<UpdateStatusBar*>(kUpdateStatusName, Qt::FindDirectChildrenOnly);
    }

    test::TempDir config_;
    test::ScopedEnv env_{"XDG_CONFIG_HOME", config_.str()};
    QWidget window_;
    QStringList events_, opened_;
    int prompts_ = 0;
    bool answerYes_ = false, tickHold_ = false;
};

// A loopback port with nothing listening on it.
quint16 ClosedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

TEST_F(ServiceCheckTest, SendsPathAndHeadersInOrder) {
    HttpsServer server(Pki().trusted);
    server.setReply(200, R"({"status":"ok"})");
    const auto outcome = Check(server.url());
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->accepted);
    EXPECT_EQ(outcome->reply, R"({"status":"ok"})");
    EXPECT_EQ(prompts_, 0);
    EXPECT_EQ(Notice(), nullptr);

    ASSERT_EQ(server.requests().size(), 1);
    const test::SeenRequest seen = server.requests()[0];
    EXPECT_EQ(seen.requestLine, "GET /api.init.php HTTP/1.1");
    QList<QByteArray> ours;
    for (const QByteArray& name : seen.names())
        if (name == "User-Agent" || name.startsWith("User-")) ours.append(name);
    EXPECT_EQ(ours,
              (QList<QByteArray>{"User-Agent", "User-Version", "User-Language", "User-Debug", "User-Union"}));
    EXPECT_EQ(seen.header("User-Agent"), "Mozilla/5.0 (Windows NT 10.0; Win64; x64)");
    EXPECT_EQ(seen.header("User-Version"), ORNIFEX_TEST_VERSION);
    EXPECT_EQ(seen.header("User-Language"), "de");
    EXPECT_EQ(seen.header("User-Debug"), "false");
    EXPECT_EQ(seen.header("User-Union").size(), 32);
    EXPECT_EQ(seen.header("Content-Length"), QByteArray());

    // The identity was stored under the maker's key and goes unchanged with the next check.
    const QString stored =
        QSettings(QString::fromStdString(config_.file("Morvane.conf")), QSettings::IniFormat)
            .value("VUID")
            .toString();
    EXPECT_EQ(stored.toUtf8(), seen.header("User-Union"));
    ASSERT_TRUE(Check(server.url()));
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[1].header("User-Union"), seen.header("User-Union"));
}

TEST_F(ServiceCheckTest, ServerErrorWithUpdateStillPrompts) {
    HttpsServer server(Pki().trusted);
    const QByteArray body = R"({"update":"https:\/\/example.org\/get\/Setup.exe"})";
    server.setReply(500, body);
    answerYes_ = true;
    const auto outcome = Check(server.url());
    ASSERT_TRUE(outcome);
    EXPECT_EQ(prompts_, 1);
    EXPECT_EQ(opened_, QStringList{"https://example.org/get/Setup.exe"});
    EXPECT_TRUE(outcome->accepted);
    EXPECT_EQ(outcome->reply, QString::fromUtf8(body));
    EXPECT_EQ(server.requests().size(), 1);  // an error status is a reply, not a failed attempt
}

TEST_F(ServiceCheckTest, CapitalKeysAnsweredNoStillShowsTheNotice) {
    HttpsServer server(Pki().trusted);
    server.setReply(200, R"({"UPDATE":"https://example.org/u","Notify":"https://example.org/n"})");
    const auto outcome = Check(server.url());
    ASSERT_TRUE(outcome);
    EXPECT_EQ(prompts_, 1);
    EXPECT_TRUE(opened_.isEmpty());
    EXPECT_FALSE(outcome->accepted);
    ASSERT_NE(Notice(), nullptr);
    EXPECT_EQ(Notice()->toolTip(), "https://example.org/n");
    EXPECT_EQ(Notice()->panel().text, "Update möglich");
}

TEST_F(ServiceCheckTest, PromptThenOpenThenNoticeThenCallback) {
    HttpsServer server(Pki().trusted);
    server.setReply(200, R"({"update":"https://example.org/u","notify":"https://example.org/n"})");
    answerYes_ = true;
    SetShellOpener([this](const QUrl& url) {
        events_.append(Notice() ? "open after notice" : "open " + url.toString());
    });
    const auto outcome = Check(server.url());
    ASSERT_TRUE(outcome);
    EXPECT_EQ(events_, (QStringList{"prompt", "open https://example.org/u", "callback"}));
    EXPECT_TRUE(outcome->notice);
    EXPECT_TRUE(outcome->accepted);
}

TEST_F(ServiceCheckTest, EmptyUpdateAndNoKeysShowNothing) {
    HttpsServer server(Pki().trusted);
    for (const QByteArray& body :
         {QByteArray(R"({"update":"","notify":""})"), QByteArray("<html>Not found</html>")}) {
        server.setReply(404, body);
        const auto outcome = Check(server.url());
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->reply, QString::fromUtf8(body));
        EXPECT_FALSE(outcome->accepted);
    }
    EXPECT_EQ(prompts_, 0);
    EXPECT_EQ(Notice(), nullptr);
}

TEST_F(ServiceCheckTest, NoServerMeansSixAttemptsThenAnEmptyReply) {
    SetUpdateRetryPause(std::chrono::milliseconds(100));
    QElapsedTimer clock;
    clock.start();
    const auto outcome = Check(QStringLiteral("https://127.0.0.1:%1/api.init.php").arg(ClosedPort()));
    ASSERT_TRUE(outcome);
    // Each of the six failed attempts is followed by its pause, the last one included.
    EXPECT_GE(clock.elapsed(), 600);
    EXPECT_FALSE(outcome->accepted);
    EXPECT_EQ(outcome->reply, QString());
    EXPECT_EQ(prompts_, 0);
    EXPECT_EQ(Notice(), nullptr);
}

TEST_F(ServiceCheckTest, UntrustedCertificateIsAFailedAttempt) {
    HttpsServer server(Pki().untrusted);
    server.setReply(200, R"({"update":"https://example.org/u"})");
    const auto outcome = Check(server.url());
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->reply, QString());
    EXPECT_EQ(server.handshakes(), 6);
    EXPECT_EQ(server.requests().size(), 0);
    EXPECT_EQ(prompts_, 0);
}

TEST_F(ServiceCheckTest, AStalledTransferIsAFailedAttempt) {
    HttpsServer server(Pki().trusted);
    server.setSilent(true);
    SetServiceTransferTimeout(std::chrono::milliseconds(150));
    const auto outcome = Check(server.url());
    SetServiceTransferTimeout(std::chrono::milliseconds(30000));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->reply, QString());
    EXPECT_EQ(server.requests().size(), 6);
}

// Only https is spoken: plain http would send the install's identity in clear, and a file address
// would be read as the service's word.
TEST_F(ServiceCheckTest, AnAddressThatIsNotHttpsIsNotContacted) {
    QTcpServer plain;
    ASSERT_TRUE(plain.listen(QHostAddress::LocalHost, 0));
    int connections = 0;
    QObject::connect(&plain, &QTcpServer::newConnection, &plain, [&] {
        while (QTcpSocket* socket = plain.nextPendingConnection()) {
            ++connections;
            socket->setParent(&plain);
        }
    });
    const test::TempDir folder;
    const std::string file = folder.file("reply.json");
    test::WriteFile(file, R"({"update":"https://example.org/u"})");
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, file.c_str(), IN_OPEN), 0);
    SetServiceTransferTimeout(std::chrono::milliseconds(150));
    for (const QString& address : {QStringLiteral("http://127.0.0.1:%1/api.init.php").arg(plain.serverPort()),
                                   QStringLiteral("HTTP://127.0.0.1:%1/api.init.php").arg(plain.serverPort()),
                                   QUrl::fromLocalFile(QString::fromStdString(file)).toString()}) {
        SCOPED_TRACE(address.toStdString());
        const auto outcome = Check(address);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->reply, QString());
    }
    SetServiceTransferTimeout(std::chrono::milliseconds(30000));
    QCoreApplication::processEvents();
    EXPECT_EQ(connections, 0) << "the plain server was reached";
    inotify_event event{};
    EXPECT_LT(::read(watch, &event, sizeof event), 0) << "the file was opened";
    ::close(watch);
    EXPECT_EQ(prompts_, 0);
}

TEST_F(ServiceCheckTest, TickedHoldSendsTheHoldCommandAlthoughAnsweredNo) {
    HttpsServer server(Pki().trusted);
    server.setReply(200, R"({"update":"https://example.org/u","info":{"style":"hold","text":"Later"}})");
    tickHold_ = true;
    const auto outcome = Check(server.url());
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->accepted);
    ASSERT_TRUE(server.waitForRequests(2));
    const test::SeenRequest hold = server.requests()[1];
    EXPECT_EQ(hold.requestLine, "GET /api.init.php HTTP/1.1");
    EXPECT_EQ(hold.header("User-Command"), "hold");
    EXPECT_EQ(hold.header("User-Version"), ORNIFEX_TEST_VERSION);
    EXPECT_EQ(hold.header("User-Agent"), "Mozilla/5.0 (Windows NT 10.0; Win64; x64)");
    for (const char* absent : {"User-Language", "User-Debug", "User-Union"})
        EXPECT_FALSE(hold.names().contains(absent)) << absent;
    EXPECT_TRUE(WaitFor([] { return RunningServiceThreads() == 0; }));
}

TEST_F(ServiceCheckTest, UntickedHoldSendsNothing) {
    HttpsServer server(Pki().trusted);
    server.setReply(200, R"({"update":"https://example.org/u","info":{"style":"hold","text":"Later"}})");
    ASSERT_TRUE(Check(server.url()));
    test::Serve(200);  // no hold request follows
    EXPECT_EQ(server.requests().size(), 1);
}

struct BadReply {
    const char* name;
    QByteArray body;
    int prompts;
    QString notice;  // expected hint of the bar, empty for no bar
    bool replyKept;  // whether the callback gets the body (false: an empty reply after failed attempts)
};
void PrintTo(const BadReply& c, std::ostream* os) { *os << c.name; }

class BadReplyTest : public ServiceCheckTest, public testing::WithParamInterface<BadReply> {};

TEST_P(BadReplyTest, NothingShownThatWasNotAskedFor) {
    const BadReply& c = GetParam();
    HttpsServer server(Pki().trusted);
    server.setReply(200, c.body);
    const auto outcome = Check(server.url(), 30000);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(prompts_, c.prompts);
    EXPECT_TRUE(opened_.isEmpty());
    EXPECT_EQ(Notice() ? Notice()->toolTip() : QString(), c.notice);
    EXPECT_EQ(outcome->reply.size(), c.replyKept ? QString::fromUtf8(c.body).size() : 0);
}

QByteArray Megabytes() {
    QByteArray body = R"({"text":")";
    body += QByteArray(900 * 1024, 'x');
    body += R"(","notify":"https://example.org/n"})";
    return body;
}

QByteArray ThousandsOfKeys() {
    QByteArray body = "{";
    for (int i = 0; i < 20000; ++i) body += "\"key" + QByteArray::number(i) + "\":\"value\",";
    body += R"("notify":"https://example.org/n"})";
    return body;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadReplyTest,
    testing::Values(
        BadReply{"Megabytes", Megabytes(), 0, "https://example.org/n", true},
        BadReply{"ThousandsOfKeys", ThousandsOfKeys(), 0, "https://example.org/n", true},
        // Not UTF-8: the reply cannot be decoded, which makes the attempt fail.
        BadReply{"NotUtf8", "{\"notify\":\"https://example.org/\xFF\xFE\"}", 0, "", false},
        BadReply{"UnbalancedQuote", R"({"notify":"https://example.org/n)", 0, "", true},
        BadReply{"UnbalancedBraces", R"({"info":{"style":"hold","text":"x")", 0, "", true},
        BadReply{"EscapedQuoteRunsOn", R"({"notify":"https://example.org/\"})", 0, "", true},
        BadReply{"LocalFileUpdate", R"({"update":"file:\/\/\/etc\/passwd","notify":"\/etc\/passwd"})", 0, "",
                 true},
        BadReply{"SchemesThatAreNotWeb", R"x({"update":"javascript:alert(1)","notify":"smb://host/share"})x",
                 0, "", true},
        BadReply{"EmptyHost", R"({"update":"https:/etc/passwd","notify":"https:\/\/user@example.org\/"})", 0,
                 "", true},
        BadReply{"ControlCharacters", R"({"notify":"https://example.org/\n\u0000x"})", 0, "", true},
        BadReply{
            "BraceInsideText",
            R"({"info":{"style":"note","text":"}","url":"https://x/"},"notify":"https://example.org/n"})", 0,
            "https://example.org/n", true},
        BadReply{"EmptyBody", "", 0, "", true}),
    [](const testing::TestParamInfo<BadReply>& test) { return std::string(test.param.name); });

// A reply beyond any real one fails its attempt instead of filling the memory.
TEST_F(ServiceCheckTest, AReplyWithoutEndFailsItsAttempts) {
    HttpsServer server(Pki().trusted);
    server.setEndless(true);
    const auto outcome = Check(server.url(), 60000);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->reply.isEmpty());
    EXPECT_EQ(server.requests().size(), 6) << "each attempt failed, and the check gave up";
    EXPECT_EQ(Notice(), nullptr);
    // Each attempt hangs up soon after the cap, long before the server's 64 MB are out.
    EXPECT_TRUE(WaitFor([&server] { return server.endlessClosedAfter().size() == 6; }))
        << server.endlessClosedAfter().size() << " of 6 connections closed";
    for (const qint64 sent : server.endlessClosedAfter()) EXPECT_LT(sent, qint64(16) << 20);
}

// Closing while the check pauses between attempts must not wait out the pause.
TEST_F(ServiceCheckTest, ClosingDuringAPauseIsPrompt) {
    SetUpdateRetryPause(std::chrono::milliseconds(10000));
    bool called = false;
    HttpsServer server(Pki().untrusted);  // every attempt fails
    CheckUpdate(
        server.url(), [&called](bool, const QString&) { called = true; }, 0);
    ASSERT_TRUE(WaitFor([&server] { return server.handshakes() >= 1; }));
    // Into the pause, which cannot be seen from outside; a stop just before it must be as prompt.
    test::Serve(100);
    QElapsedTimer clock;
    clock.start();
    ShutdownUpdateService();
    const qint64 ms = clock.elapsed();
    std::cout << "[ figure ] close during a 10 s pause took " << ms << " ms\n";
    EXPECT_LT(ms, 5000) << "the pause was waited out";
    EXPECT_EQ(RunningServiceThreads(), 0);
    test::Serve(100);  // nothing comes later either
    EXPECT_FALSE(called);
    EXPECT_EQ(server.handshakes(), 1);
}

TEST_F(ServiceCheckTest, ClosingDuringARequestAbortsIt) {
    HttpsServer server(Pki().trusted);
    server.setSilent(true);  // takes the request, never answers
    bool called = false;
    CheckUpdate(
        server.url(), [&called](bool, const QString&) { called = true; }, 0);
    ASSERT_TRUE(server.waitForRequests(1));
    QElapsedTimer clock;
    clock.start();
    ShutdownUpdateService();
    const qint64 ms = clock.elapsed();
    std::cout << "[ figure ] close during a request under way took " << ms << " ms\n";
    EXPECT_LT(ms, 1000);
    EXPECT_EQ(RunningServiceThreads(), 0);
    test::Serve(100);  // nothing comes later either
    EXPECT_FALSE(called);
    EXPECT_EQ(server.requests().size(), 1);
}

// Runs act on the window thread each time a queued call to the application is about to be
// served, until act says it has done its part.
class BeforeQueuedCall : public QObject {
public:
    explicit BeforeQueuedCall(std::function<bool()> act) : act_(std::move(act)) {
        qApp->installEventFilter(this);
    }
    ~BeforeQueuedCall() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (act_ && watched == qApp && event->type() == QEvent::MetaCall && act_()) act_ = nullptr;
        return false;  // the call itself is served as ever
    }

private:
    std::function<bool()> act_;
};

// The reply came, but the window thread closes before it serves the hand-over: nothing is shown.
TEST_F(ServiceCheckTest, ClosingBeforeDeliveryShowsNothing) {
    HttpsServer server(Pki().trusted);
    server.setReply(200, R"({"update":"https://example.org/u","notify":"https://example.org/n"})");
    bool called = false;
    // The hand-over is a call queued to the application once the reply is in: closing comes just
    // before the window thread would serve it.
    bool closed = false;
    const BeforeQueuedCall closing([&] {
        if (server.requests().isEmpty()) return false;
        ShutdownUpdateService();
        closed = true;
        return true;
    });
    CheckUpdate(
        server.url(), [&called](bool, const QString&) { called = true; }, 0);
    ASSERT_TRUE(WaitFor([&closed] { return closed; }));
    EXPECT_EQ(RunningServiceThreads(), 0);
    test::Serve(100);  // nothing comes later either
    EXPECT_FALSE(called);
    EXPECT_EQ(prompts_, 0);
    EXPECT_EQ(Notice(), nullptr);
}

TEST_F(ServiceCheckTest, ClosingDuringTheHoldRequestIsPrompt) {
    HttpsServer server(Pki().trusted);
    server.setReply(200, R"({"update":"https://example.org/u","info":{"style":"hold","text":"Later"}})");
    tickHold_ = true;
    ASSERT_TRUE(Check(server.url()));
    server.setSilent(true);  // too late for the first reply; the hold request hangs
    SetStoredServiceAddress(server.url());
    StartHoldRequest();
    ASSERT_TRUE(server.waitForRequests(3));
    QElapsedTimer clock;
    clock.start();
    ShutdownUpdateService();
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(RunningServiceThreads(), 0);
}

// Closing does not wait for a step that ignores the stop; the toolkit's end waits for it all the same.
TEST(ServiceThreads, OneBusyPastClosingIsJoinedAtTheEnd) {
    std::atomic<bool> finished = false;
    StartServiceThread([&finished](const std::shared_ptr<ServiceStop>&) {
        QThread::msleep(300);
        finished = true;
    });
    EXPECT_EQ(StopServiceThreads(std::chrono::milliseconds(10)), 1);
    EXPECT_EQ(RunningServiceThreads(), 1);
    EndServiceThreads();
    EXPECT_TRUE(finished);
    EXPECT_EQ(RunningServiceThreads(), 0);
}

TEST(ServiceAddress, BuildSettingWithEnvironmentOverride) {
    {
        test::ScopedEnv unset("ORNIFEX_SERVICE_URL", "");
        EXPECT_TRUE(ServiceURL().endsWith("/api.init.php"));
        EXPECT_TRUE(ServiceURL().startsWith("https://"));
    }
    test::ScopedEnv set("ORNIFEX_SERVICE_URL", "https://127.0.0.1:1/api.init.php");
    EXPECT_EQ(ServiceURL(), "https://127.0.0.1:1/api.init.php");
}

TEST(FileVersionText, FillsThePatternFromTheBuildVersion) {
    EXPECT_EQ(FileVersionText("%d.%d.%d.%d"), ORNIFEX_TEST_VERSION);
    const QString full = ORNIFEX_TEST_VERSION;
    EXPECT_EQ(FileVersionText("%d.%d.%d"), full.section('.', 0, 2));
    EXPECT_EQ(FileVersionText("v%d"), "v" + full.section('.', 0, 0));
    EXPECT_EQ(FileVersionText("%d.%d.%d.%d.%d"), full + ".%d");
    EXPECT_EQ(FileVersionText("100%% %s"), "100% %s");
}

}  // namespace
}  // namespace ornifex
