#include "SingleInstance.h"

#include <QLocalSocket>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QThread>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <unistd.h>
#endif

Q_LOGGING_CATEGORY(lcInstance, "quillmar.instance", QtWarningMsg)

namespace {

constexpr int ConnectTimeoutMs = 1000;
constexpr QByteArrayView RaiseRequest = "raise\n";

// The listening name: the key, for this user only, as a Windows mutex name is for one
// session. Two users of one machine each run their own copy.
QString serverName(const QString& key)
{
#ifdef Q_OS_WIN
    return key;
#else
    return key + QLatin1Char('.') + QString::number(getuid());
#endif
}

} // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : QObject(parent)
    , m_name(serverName(key))
{
#ifdef Q_OS_LINUX
    // An abstract socket name vanishes with the process, so a crash leaves nothing behind,
    // and binding it is atomic, so of two simultaneous starts exactly one listens.
    m_server.setSocketOptions(QLocalServer::AbstractNamespaceOption);
#endif
#ifdef Q_OS_WIN
    m_detectionMutex = CreateMutexW(nullptr, FALSE, reinterpret_cast<LPCWSTR>(key.utf16()));
    if (m_detectionMutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(static_cast<HANDLE>(m_detectionMutex));
        m_detectionMutex = nullptr;
    }
#endif
    connect(&m_server, &QLocalServer::newConnection, this, [this] { acceptConnections(); });
}

SingleInstance::~SingleInstance()
{
#ifdef Q_OS_WIN
    if (m_detectionMutex)
        CloseHandle(static_cast<HANDLE>(m_detectionMutex));
#endif
}

bool SingleInstance::claim()
{
#ifdef Q_OS_WIN
    if (!m_detectionMutex) {
        askRunningCopyToRaise();
        return false;
    }
    listen();
    return true;
#else
    // Connect to a running copy, or become the one that runs; a copy that is just starting
    // may be between the two, so try a few times.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (askRunningCopyToRaise())
            return false;
        if (listen())
            return true;
#ifndef Q_OS_LINUX
        // A socket file left behind by a crashed copy answers nobody: remove it.
        if (attempt >= 2)
            QLocalServer::removeServer(m_name);
#endif
        QThread::msleep(20 + QRandomGenerator::global()->bounded(40));
    }
    // Someone holds the name but does not answer: rather no second manager on the same
    // folders than two. Any other failure says nothing about other copies.
    qCWarning(lcInstance) << "could not tell whether another copy runs:" << m_server.errorString();
    return m_server.serverError() != QAbstractSocket::AddressInUseError;
#endif
}

bool SingleInstance::askRunningCopyToRaise()
{
    QLocalSocket socket;
#ifdef Q_OS_LINUX
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
#endif
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    socket.write(RaiseRequest.data(), RaiseRequest.size());
    socket.waitForBytesWritten(ConnectTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(ConnectTimeoutMs);
    qCInfo(lcInstance) << "another copy runs as" << m_name << "- asked it to show its window";
    return true;
}

bool SingleInstance::listen()
{
    if (!m_server.listen(m_name))
        return false;
    qCInfo(lcInstance) << "first copy, listening as" << m_name;
    return true;
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine() == RaiseRequest.toByteArray() && m_raise) {
                    qCInfo(lcInstance) << "a second start asked for the window";
                    m_raise();
                }
            }
        });
    }
}

void holdProgramMutex()
{
#ifdef Q_OS_WIN
    // Created once and never closed: it lives as long as the process.
    CreateMutexW(nullptr, FALSE, L"Korvelind Quillmar");
#endif
}
