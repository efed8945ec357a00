#include "service/Update.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <memory>

#include "i18n/Catalogue.h"
#include "service/InstallId.h"
#include "service/ServiceRequest.h"
#include "service/ServiceStop.h"
#include "service/ServiceThreads.h"
#include "service/ShellOpen.h"
#include "service/Strings.h"
#include "service/UpdateDialog.h"
#include "service/UpdateStatus.h"

#ifndef ORNIFEX_SERVICE_URL
#define ORNIFEX_SERVICE_URL "https://service.ornifex.invalid/api.init.php"
#endif

namespace ornifex {
namespace {

constexpr int kAttempts = 6;
// How long closing waits for the service threads once they have been woken; they normally end
// within milliseconds, and one that does not is left behind rather than held up for, until the
// toolkit itself ends.
constexpr std::chrono::milliseconds kShutdownLimit{500};

QPointer<QWidget> g_mainWindow;
int g_dialogOffset = 0;
std::atomic<long long> g_pauseMs{10000};

void EnsureShutdownAtExit() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    // Covers a program or test that ends without closing the service first. The window is gone by
    // then, and a thread still in a step that does not give way to its stop (loading the TLS
    // library, say) would otherwise run on into the toolkit's and the libraries' teardown.
    qAddPostRoutine([] { EndServiceThreads(); });
}

// Window thread: prompt, shell hand-off, notice bar, then proc, in that order.
void Deliver(const QString& data, const UpdateCallback& proc) {
    const QString update = QString::fromStdString(ReplyField(data.toStdString(), "\"update\":\""));
    bool accepted = false;
    // A target the desktop will not open is no offer: asking about it would lead nowhere.
    if (IsOpenableUrl(update) && UpdateDialog(data)) accepted = ShellOpen(update);

    const QString notify = QString::fromStdString(ReplyField(data.toStdString(), "\"notify\":\""));
    if (IsOpenableUrl(notify)) ShowUpdateStatus(notify);

    if (proc) proc(accepted, data);
}

void RunCheck(const std::shared_ptr<ServiceStop>& stop, const UpdateCallback& proc) {
    HeaderList headers;
    headers.emplaceBack("User-Version", FileVersionText(QStringLiteral("%d.%d.%d.%d")).toUtf8());
    headers.emplaceBack("User-Language", QByteArray::fromStdString(CurrentLanguage()));
    headers.emplaceBack("User-Debug", "false");  // nothing switches the leak report on
    headers.emplaceBack("User-Union", InstallId().toUtf8());

    QString data;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (RequestService(headers, data, stop.get())) break;
        if (!stop->Pause(std::chrono::milliseconds(g_pauseMs.load()))) return;
    }

    // The hand-over waits for the window thread like a blocking call, but closing can still
    // wake it: a window thread that is closing never serves it.
    QMetaObject::invokeMethod(
        qApp,
        [stop, data, proc] {
            if (!stop->Stopped()) Deliver(data, proc);
            stop->Done();
        },
        Qt::QueuedConnection);
    stop->WaitDone();
}

}  // namespace

void SetUpdateMainWindow(QWidget* window) { g_mainWindow = window; }

QWidget* UpdateMainWindow() { return g_mainWindow; }

QString ServiceURL() {
    const QString fromEnvironment = qEnvironmentVariable("ORNIFEX_SERVICE_URL");
    return fromEnvironment.isEmpty() ? QStringLiteral(ORNIFEX_SERVICE_URL) : fromEnvironment;
}

void CheckUpdate(const QString& serviceUrl, UpdateCallback proc, int dialogOffset) {
    SetStoredServiceAddress(serviceUrl);
    g_dialogOffset = dialogOffset;
    EnsureShutdownAtExit();
    StartServiceThread(
        [proc = std::move(proc)](const std::shared_ptr<ServiceStop>& stop) { RunCheck(stop, proc); });
}

void StartHoldRequest() {
    EnsureShutdownAtExit();
    StartServiceThread([](const std::shared_ptr<ServiceStop>& stop) {
        HeaderList headers;
        headers.emplaceBack("User-Version", FileVersionText(QStringLiteral("%d.%d.%d.%d")).toUtf8());
        headers.emplaceBack("User-Command", "hold");
        QString ignored;
        RequestService(headers, ignored, stop.get());
    });
}

void ShutdownUpdateService() {
    StopServiceThreads(kShutdownLimit);
    SetStoredServiceAddress(QString());
}

int StoredDialogOffset() { return g_dialogOffset; }

void SetUpdateRetryPause(std::chrono::milliseconds pause) { g_pauseMs = pause.count(); }

QString FileVersionText(const QString& pattern) {
#if !defined(ORNIFEX_VERSION_MAJOR) || !defined(ORNIFEX_VERSION_MINOR) || !defined(ORNIFEX_VERSION_PATCH) || \
    !defined(ORNIFEX_VERSION_TWEAK)
    Q_UNUSED(pattern);
    return QStringLiteral("0.0.0.0");  // a build without version data, whatever the pattern
#else
    // "+ 0" keeps a number that CMake leaves empty (no tweak given) from breaking the build.
    const int numbers[4] = {(ORNIFEX_VERSION_MAJOR + 0), (ORNIFEX_VERSION_MINOR + 0),
                            (ORNIFEX_VERSION_PATCH + 0), (ORNIFEX_VERSION_TWEAK + 0)};
    QString out;
    int next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == QLatin1Char('%') && i + 1 < pattern.size()) {
            const QChar kind = pattern[i + 1];
            if (kind == QLatin1Char('d') && next < 4) {
                out += QString::number(numbers[next++]);
                ++i;
                continue;
            }
            if (kind == QLatin1Char('%')) {
                out += QLatin1Char('%');
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
#endif
}

}  // namespace ornifex
