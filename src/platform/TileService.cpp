/*
 * Downloads a map tile over HTTP and turns Qt's asynchronous request into a blocking call whose
 * failures come back as text. get() checks the URL, starts the request and runs a local event loop
 * until the reply finishes or is aborted by the time or size limit. tileService() returns the
 * installed override, or else one HttpTileService made on first use. ScopedTileService objects
 * share that override pointer, so they must end in the reverse order of their creation.
 */
#include "platform/TileService.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace vorda {

namespace {

// Null while no override is in force. The pointer does not own the service, which must outlive the
// scope that installed it.
TileService* installed = nullptr;

bool isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    // QHostAddress parses numeric addresses and resolves no names, so localhost is compared as
    // text first.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

}  // namespace

QString tileServerAddress() {
    const QString configured = qEnvironmentVariable(kTileServerVariable).trimmed();
    return configured.isEmpty() ? QString::fromLatin1(kDefaultTileServer) : configured;
}

HttpTileService::HttpTileService(QString address, TileServiceLimits limits)
    : address_(std::move(address)), limits_(limits) {
    while (address_.endsWith(QLatin1Char('/'))) address_.chop(1);
}

// The application owns the manager and may have deleted it already; the QPointer is then null and
// the delete does nothing.
HttpTileService::~HttpTileService() { delete manager_.data(); }

TileReply HttpTileService::get(const QString& path) {
    TileReply out;
    const QUrl url(address_ + path, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty()) {
        out.error = QStringLiteral("Not a valid map tile service address: ") + address_;
        return out;
    }
    if (!manager_) {
        manager_ = new QNetworkAccessManager(QCoreApplication::instance());
        // A proxy from the environment must not stand between the program and a server on this computer.
        if (isLoopbackHost(url.host())) manager_->setProxy(QNetworkProxy::NoProxy);
    }

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Declared before the loop and the timer, so these go first and take their connections along
    // before the reply is deleted.
    std::unique_ptr<QNetworkReply> reply(manager_->get(request));

    bool timedOut = false;
    bool tooLarge = false;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
        // A total of -1 means an unknown length; the received count then enforces the limit.
        if (received > limits_.maxBytes || total > limits_.maxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(limits_.timeoutMs);
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The two flags are tested first because abort() also leaves a generic cancellation error on
    // the reply.
    if (timedOut) {
        out.timedOut = true;
        out.error = QStringLiteral("No answer within %1 seconds").arg(limits_.timeoutMs / 1000.0);
    } else if (tooLarge) {
        out.error = QStringLiteral("The reply is larger than %1 bytes").arg(limits_.maxBytes);
    } else if (status.isValid() && status.toInt() != 200) {
        out.error = QStringLiteral("The service answered %1 %2")
                        .arg(status.toInt())
                        .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
                        .trimmed();
    } else if (reply->error() != QNetworkReply::NoError) {
        out.error = reply->errorString();
    } else {
        out.body = reply->readAll();
        if (out.body.size() > limits_.maxBytes) {
            out.body.clear();
            out.error = QStringLiteral("The reply is larger than %1 bytes").arg(limits_.maxBytes);
        } else if (out.body.isEmpty()) {
            out.error = QStringLiteral("The reply is empty");
        }
    }
    return out;
}

TileService& tileService() {
    if (installed) return *installed;
    static HttpTileService real;
    return real;
}

ScopedTileService::ScopedTileService(TileService& service) : previous_(installed) { installed = &service; }

ScopedTileService::~ScopedTileService() { installed = previous_; }

}  // namespace vorda
