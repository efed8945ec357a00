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
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSettings>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>

#include "i18n/Catalogue.h"
#include "service/InstallId.h"
#include "service/ServiceRequest.h"
#include "service/ShellOpen.h"
#include "service/Update.h"
#include "service/UpdateDialog.h"
#include "service/UpdateServiceClient.h"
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
    bool notice = false;  // whether the bar was there when the report came
};

// What a client that was stopped may still hold: no pause running and no request under way
// (replies that ended may wait for their deletion).
testing::AssertionResult NothingUnderWay(const UpdateServiceClient& client) {
    for (const QTimer* timer : client.findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
        if (timer->isActive()) return testing::AssertionFailure() << "a pause is running";
    for (const QNetworkReply* reply : client.findChildren<QNetworkReply*>())
        if (reply->isRunning())
            return testing::AssertionFailure()
                   << "a request is under way: " << reply->url().toString().toStdString();
    return testing::AssertionSuccess();
}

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
        SetShellOpener([this](const QUrl& url) {
            events_.append("open " + url.toString());
            opened_.append(url.toString());
        });
        SetUpdatePromptSeam([this](QDialog& prompt) {
            events_.append("prompt");
            ++prompts_;
            if (tickHold_)
                if (auto* hold = prompt.findChild<QCheckBox*>(kUpdateHoldName)) hold->setChecked(true);
            if (duringPrompt_) duringPrompt_();
            auto* buttons = prompt.findChild<QDialogButtonBox*>();
            buttons->button(answerYes_ ? QDialogButtonBox::Yes : QDialogButtonBox::No)->click();
        });
        window_ = std::make_unique<QWidget>();
        window_->resize(300, 200);
        new QVBoxLayout(window_.get());
        window_->show();
        SetUpdateMainWindow(window_.get());
        // Owned by the window, as the program's is.
        client_ = new UpdateServiceClient(window_.get());
        client_->setRetryPause(std::chrono::milliseconds(20));
        QObject::connect(client_, &UpdateServiceClient::checkFinished, client_,
                         [this](bool accepted, const QString& reply) {
                             events_.append("report");
                             ++reports_;
                             outcome_ = Outcome{accepted, reply, Notice() != nullptr};
                         });
    }

    void TearDown() override {
        if (client_) {
            client_->stop();
            EXPECT_TRUE(NothingUnderWay(*client_));
        }
        window_.reset();
        SetUpdatePromptSeam({});
        SetShellOpener({});
    }

    // Runs one check to its end and returns what it reported.
    std::optional<Outcome> Check(const QString& url, int timeoutMs = 15000) {
        outcome_.reset();
        client_->checkForUpdate(url, 0);
        WaitFor([this] { return outcome_.has_value(); }, timeoutMs);
        return outcome_;
    }

    UpdateStatusBar* Notice() {
        return window_->findChild<UpdateStatusBar*>(kUpdateStatusName, Qt::FindDirectChildrenOnly);
    }

    test::TempDir config_;
    test::ScopedEnv env_{"XDG_CONFIG_HOME", config_.str()};
    std::unique_ptr<QWidget> window_;
    QPointer<UpdateServiceClient> client_;
    std::optional<Outcome> outcome_;
    int reports_ = 0;
    QStringList events_, opened_;
    int prompts_ = 0;
    bool answerYes_ = false, tickHold_ = false;
    std::function<void()> duringPrompt_;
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

TEST_F(ServiceCheckTest, PromptThenOpenThenNoticeThenReport) {
    HttpsServer server(Pki().trusted);
    server.setReply(200, R"({"update":"https://example.org/u","notify":"https://example.org/n"})");
    answerYes_ = true;
    SetShellOpener([this](const QUrl& url) {
        events_.append(Notice() ? "open after notice" : "open " + url.toString());
    });
    const auto outcome = Check(server.url());
    ASSERT_TRUE(outcome);
    EXPECT_EQ(events_, (QStringList{"prompt", "open https://example.org/u", "report"}));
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
    client_->setRetryPause(std::chrono::milliseconds(100));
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
    EXPECT_EQ(reports_, 1);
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
    client_->setTransferTimeout(std::chrono::milliseconds(150));
    const auto outcome = Check(server.url());
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->reply, QString());
    EXPECT_EQ(server.requests().size(), 6);
}

// Only https is spoken: plain http would send the install's identity in clear, and a file address
// would be read as the service's word. Each such attempt fails without a request.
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
    test::WriteFile(file, R"({"update":"https://example.org/u","notify":"https://example.org/n"})");
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, file.c_str(), IN_OPEN), 0);
    client_->setTransferTimeout(std::chrono::milliseconds(150));
    for (const QString& address : {QStringLiteral("http://127.0.0.1:%1/api.init.php").arg(plain.serverPort()),
                                   QStringLiteral("HTTP://127.0.0.1:%1/api.init.php").arg(plain.serverPort()),
                                   QUrl::fromLocalFile(QString::fromStdString(file)).toString(),
                                   QStringLiteral("https:///api.init.php"),
                                   QStringLiteral("data:,{\"notify\":\"https://example.org/n\"}")}) {
        SCOPED_TRACE(address.toStdString());
        const auto outcome = Check(address);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->reply, QString());
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(connections, 0) << "the plain server was reached";
    inotify_event event{};
    EXPECT_LT(::read(watch, &event, sizeof event), 0) << "the file was opened";
    ::close(watch);
    EXPECT_EQ(prompts_, 0);
    EXPECT_EQ(Notice(), nullptr);
}

TEST_F(ServiceCheckTest, TickedHoldSendsTheHoldCommandAlthoughAnsweredNo) {
    HttpsServer server(Pki().trusted);
    // A cookie from the check's reply does not ride on the hold command.
    server.setReply(200, R"({"update":"https://example.org/u","info":{"style":"hold","text":"Later"}})",
                    "Set-Cookie: session=1; Path=/\r\n");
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
    for (const char* absent : {"User-Language", "User-Debug", "User-Union", "Cookie"})
        EXPECT_FALSE(hold.names().contains(absent)) << absent;
    EXPECT_TRUE(WaitFor([this] { return client_->findChildren<QNetworkReply*>().isEmpty(); }))
        << "the hold command's reply is kept after it ended";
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
    bool replyKept;  // whether the report carries the body (false: an empty reply after failed attempts)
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

// text followed by blanks up to size bytes.
QByteArray PaddedTo(qint64 size, const QByteArray& text) {
    return text + QByteArray(size - text.size(), ' ');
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
        BadReply{"EmptyBody", "", 0, "", true},
        // One byte past the cap is cut off.
        BadReply{"PastTheCap", QByteArray(kMostReplyBytes + 1, ' '), 0, "", false},
        BadReply{"AtTheCap", PaddedTo(kMostReplyBytes, R"({"notify":"https://example.org/n"})"), 0,
                 "https://example.org/n", true}),
    [](const testing::TestParamInfo<BadReply>& test) { return std::string(test.param.name); });

// A reply beyond any real one fails its attempt instead of filling the memory, and its connection
// is cut there: the server is not read on.
TEST_F(ServiceCheckTest, AReplyWithoutEndFailsItsAttempts) {
    HttpsServer server(Pki().trusted);
    server.setEndless(true);
    const auto outcome = Check(server.url(), 60000);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->reply.isEmpty());
    EXPECT_EQ(server.requests().size(), 6) << "each attempt failed, and the check gave up";
    EXPECT_EQ(Notice(), nullptr);
    // Each attempt hangs up soon after the cap, long before the server's 64 MB are out: what the
    // sockets' buffers take in beyond the cap (some MiB here), where a client that reads on without
    // heed lets through tens of MiB before its abort lands.
    EXPECT_TRUE(WaitFor([&server] { return server.endlessClosedAfter().size() == 6; }))
        << server.endlessClosedAfter().size() << " of 6 connections closed";
    qint64 most = 0;
    for (const qint64 sent : server.endlessClosedAfter()) most = std::max(most, sent);
    std::cout << "[ figure ] an endless reply pushed at most " << most / 1024
              << " KiB before it was cut (cap " << kMostReplyBytes / 1024 << " KiB)\n";
    EXPECT_LT(most, qint64(16) << 20);
}

// Closing while the check pauses between attempts does not wait out the pause.
TEST_F(ServiceCheckTest, ClosingDuringAPauseIsPrompt) {
    client_->setRetryPause(std::chrono::milliseconds(10000));
    HttpsServer server(Pki().untrusted);  // every attempt fails
    client_->checkForUpdate(server.url(), 0);
    ASSERT_TRUE(WaitFor([this] { return client_->findChildren<QNetworkReply*>().isEmpty(); }));
    ASSERT_EQ(server.handshakes(), 1);
    QElapsedTimer clock;
    clock.start();
    client_->stop();
    const qint64 ms = clock.elapsed();
    std::cout << "[ figure ] close during a 10 s pause took " << ms << " ms\n";
    EXPECT_LT(ms, 100) << "closing waited";
    EXPECT_TRUE(NothingUnderWay(*client_));
    test::Serve(100);  // nothing comes later either
    EXPECT_EQ(reports_, 0);
    EXPECT_EQ(server.handshakes(), 1);
}

TEST_F(ServiceCheckTest, ClosingDuringARequestAbortsIt) {
    HttpsServer server(Pki().trusted);
    server.setSilent(true);  // takes the request, never answers
    client_->checkForUpdate(server.url(), 0);
    ASSERT_TRUE(server.waitForRequests(1));
    QElapsedTimer clock;
    clock.start();
    client_->stop();
    const qint64 ms = clock.elapsed();
    std::cout << "[ figure ] close during a request under way took " << ms << " ms\n";
    EXPECT_LT(ms, 100) << "closing waited";
    EXPECT_TRUE(NothingUnderWay(*client_));
    test::Serve(100);  // nothing comes later either
    EXPECT_EQ(reports_, 0);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(client_->findChildren<QNetworkReply*>().isEmpty());
}

// The program's end: the window, and the client with it, goes while a request or a pause is
// under way. Nothing of theirs may run on afterwards.
TEST_F(ServiceCheckTest, TheWindowGoingEndsEverything) {
    HttpsServer server(Pki().trusted);
    server.setSilent(true);
    client_->checkForUpdate(server.url(), 0);
    ASSERT_TRUE(server.waitForRequests(1));
    client_->sendHold();
    ASSERT_TRUE(server.waitForRequests(2));
    QElapsedTimer clock;
    clock.start();
    window_.reset();
    std::cout << "[ figure ] destroying the window during two requests took " << clock.elapsed() << " ms\n";
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(client_.isNull());
    server.setSilent(false);
    test::Serve(100);
    EXPECT_EQ(reports_, 0);
}

// Runs act on the window thread each time a queued call to a network reply is about to be
// served, until act says it has done its part.
class BeforeReplyCall : public QObject {
public:
    explicit BeforeReplyCall(std::function<bool()> act) : act_(std::move(act)) {
        qApp->installEventFilter(this);
    }
    ~BeforeReplyCall() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (act_ && event->type() == QEvent::MetaCall && qobject_cast<QNetworkReply*>(watched) && act_())
            act_ = nullptr;
        return false;  // the call itself is served as ever
    }

private:
    std::function<bool()> act_;
};

// The reply is on its way in from the network, but the window closes before it is handled:
// nothing is shown and nothing reported.
TEST_F(ServiceCheckTest, ClosingAsTheReplyComesInShowsNothing) {
    HttpsServer server(Pki().trusted);
    server.setReply(200, R"({"update":"https://example.org/u","notify":"https://example.org/n"})");
    bool closed = false;
    const BeforeReplyCall closing([&] {
        if (server.requests().isEmpty()) return false;
        client_->stop();
        closed = true;
        return true;
    });
    client_->checkForUpdate(server.url(), 0);
    ASSERT_TRUE(WaitFor([&closed] { return closed; }));
    EXPECT_TRUE(NothingUnderWay(*client_));
    test::Serve(100);  // nothing comes later either
    EXPECT_EQ(reports_, 0);
    EXPECT_EQ(prompts_, 0);
    EXPECT_EQ(Notice(), nullptr);
}

// The window closes (a signal ends the program, say) while the prompt is open: its answer and the
// ticked box lead nowhere, and no notice or report follows.
TEST_F(ServiceCheckTest, ClosingWhileThePromptIsOpenEndsTheCheck) {
    HttpsServer server(Pki().trusted);
    server.setReply(
        200,
        R"({"update":"https://example.org/u","notify":"https://example.org/n","info":{"style":"hold","text":"x"}})");
    answerYes_ = true;
    tickHold_ = true;
    duringPrompt_ = [this] { client_->stop(); };
    client_->checkForUpdate(server.url(), 0);
    ASSERT_TRUE(WaitFor([this] { return prompts_ == 1; }));
    test::Serve(200);
    EXPECT_EQ(reports_, 0);
    EXPECT_TRUE(opened_.isEmpty());
    EXPECT_EQ(Notice(), nullptr);
    EXPECT_EQ(server.requests().size(), 1) << "the hold command was sent after closing";
    EXPECT_TRUE(NothingUnderWay(*client_));
}

TEST_F(ServiceCheckTest, ClosingDuringTheHoldRequestIsPrompt) {
    HttpsServer server(Pki().trusted);
    server.setReply(200, R"({"update":"https://example.org/u","info":{"style":"hold","text":"Later"}})");
    ASSERT_TRUE(Check(server.url()));
    server.setSilent(true);  // the hold command hangs
    client_->sendHold();
    ASSERT_TRUE(server.waitForRequests(2));
    QElapsedTimer clock;
    clock.start();
    client_->stop();
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_TRUE(NothingUnderWay(*client_));
}

// A second check drops the first, which never reports; a hold command under way goes on.
TEST_F(ServiceCheckTest, ASecondCheckTakesThePlaceOfTheFirst) {
    HttpsServer silent(Pki().trusted);
    silent.setSilent(true);
    HttpsServer answering(Pki().trusted);
    answering.setReply(200, R"({"status":"second"})");
    client_->checkForUpdate(silent.url(), 0);
    ASSERT_TRUE(silent.waitForRequests(1));
    client_->sendHold();
    ASSERT_TRUE(silent.waitForRequests(2));
    const auto outcome = Check(answering.url());
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->reply, R"({"status":"second"})");
    test::Serve(100);
    EXPECT_EQ(reports_, 1);
    int running = 0;
    for (const QNetworkReply* reply : client_->findChildren<QNetworkReply*>()) running += reply->isRunning();
    EXPECT_EQ(running, 1) << "the hold command was dropped with the first check";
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
