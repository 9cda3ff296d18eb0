/*
 * Requests arrive as socket signals, so the event loop has to run while a client waits. The
 * constructor starts listening and ties each new connection to serve(), which gathers bytes per
 * socket in pending_ until the headers are complete, notes the path in requests and answers from
 * routes_. Routes are looked up at that moment, so one replaced between two requests counts from
 * the next.
 */
#pragma once

// A tiny HTTP/1.1 server for tests, listening on 127.0.0.1 only, on a port
// the system picks. Each path answers with a fixed response, or holds the
// request open and never answers.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

class LocalHttpServer : public QObject {
public:
    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/plain; charset=utf-8";
        QByteArray location;  // for redirects
        bool hang = false;    // read the request, never answer
    };

    LocalHttpServer() {
        if (!server_.listen(QHostAddress::LocalHost, 0))
            qFatal("test HTTP server cannot listen");
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                // nextPendingConnection() gives a child of server_, which is itself no child of
                // this object; without the new parent, findChildren() in openConnections() would
                // find no socket.
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            }
        });
    }

    void route(const QString& path, const Response& response) { routes_[path] = response; }

    // http://127.0.0.1:<port><path>
    QUrl url(const QString& path) const { return QUrl(base() + path); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

    // The paths requested, in order.
    QStringList requests;

    // Connections still open (held requests the client has not dropped).
    int openConnections() const {
        int n = 0;
        for (QTcpSocket* s : findChildren<QTcpSocket*>())
            n += s->state() == QAbstractSocket::ConnectedState ? 1 : 0;
        return n;
    }

private:
    void serve(QTcpSocket* socket) {
        QByteArray& buffer = pending_[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // Copied out before the remove() below, which ends the entry that buffer refers to. "GET
        // /a?x=1 HTTP/1.1" gives the path "/a?x=1", query included, which a route for "/a" does
        // not match.
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        pending_.remove(socket);
        const QString path = requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString();
        requests << path;
        Response response;
        if (routes_.contains(path))
            response = routes_.value(path);
        else
            response = Response{404, "not found"};
        // The socket stays connected, so openConnections() counts it until the client drops it.
        if (response.hang)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
        head += "Content-Type: " + response.contentType + "\r\n";
        if (!response.location.isEmpty())
            head += "Location: " + response.location + "\r\n";
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        socket->write(head + response.body);
        // Closes only once the bytes queued by write() have gone out.
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QString, Response> routes_;
    QHash<QTcpSocket*, QByteArray> pending_;
};
