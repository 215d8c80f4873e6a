#include "SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#endif

namespace quillmar::shell {

Q_LOGGING_CATEGORY(lcInstance, "quillmar.instance", QtWarningMsg)

namespace {

constexpr int ConnectTimeoutMs = 1000;
constexpr QByteArrayView RaiseRequest = "raise\n";
// Followed by the file's absolute name, UTF-8 in base64 (a name may hold a line feed).
constexpr QByteArrayView OpenRequest = "open ";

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

#ifndef Q_OS_WIN
// The user's runtime folder when it is his alone (his, and closed to everyone else): a socket
// there can be reached by nobody else, so no other user can take its name or hear a raise.
QString privateFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    struct stat st
    {
    };
    if (folder.isEmpty() || ::lstat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode)
        || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        return {};
    return folder;
}

// Whether the other end of a connected local socket runs as this program's user.
bool peerIsUs(qintptr socket)
{
    ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(static_cast<int>(socket), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
        && peer.uid == ::geteuid();
}
#endif

} // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : QObject(parent)
    , m_name(serverName(key))
{
#ifndef Q_OS_WIN
    // In the user's private runtime folder, where a lock file decides which copy is first (a
    // socket file left by a crashed copy is then simply replaced). Without such a folder, an
    // abstract socket name: it vanishes with the process, and binding it is atomic, so of two
    // simultaneous starts exactly one listens; anyone can bind such a name, so the other end's
    // user is checked on every connection.
    m_folder = privateFolder();
    if (!m_folder.isEmpty())
        m_name = QDir(m_folder).filePath(QStringLiteral("quillmar-") + m_name);
#ifdef Q_OS_LINUX
    if (m_folder.isEmpty())
        m_server.setSocketOptions(QLocalServer::AbstractNamespaceOption);
#endif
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
#else
    if (m_lock >= 0)
        ::close(m_lock);
#endif
}

bool SingleInstance::claim()
{
#ifdef Q_OS_WIN
    if (!m_detectionMutex) {
        // The first copy listens just after it took the mutex: it may be starting still.
        const QDeadlineTimer deadline(3000);
        while (!askRunningCopyToRaise() && !deadline.hasExpired())
            QThread::msleep(50);
        return false;
    }
    listen();
    return true;
#else
    if (!m_folder.isEmpty())
        return claimInFolder();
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
    if (m_foreignHolder) {
        // Another user took the name: he can neither stop this copy nor hear from it. The
        // settings lock still keeps a second manager off the same settings.
        qCWarning(lcInstance) << "another user holds" << m_name << "- running without it";
        return true;
    }
    // Someone holds the name but does not answer: rather no second manager on the same
    // folders than two. Any other failure says nothing about other copies.
    qCWarning(lcInstance) << "could not tell whether another copy runs:" << m_server.errorString();
    return m_server.serverError() != QAbstractSocket::AddressInUseError;
#endif
}

#ifndef Q_OS_WIN
bool SingleInstance::claimInFolder()
{
    m_lock = ::open(QFile::encodeName(m_name + QStringLiteral(".lock")).constData(),
        O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_lock >= 0 && ::flock(m_lock, LOCK_EX | LOCK_NB) == 0) {
        QLocalServer::removeServer(m_name);
        if (!listen())
            qCWarning(lcInstance) << "could not listen as" << m_name << ":" << m_server.errorString();
        return true;
    }
    if (m_lock < 0) {
        qCWarning(lcInstance) << "could not tell whether another copy runs: no lock file" << m_name;
        return true;
    }
    ::close(std::exchange(m_lock, -1));
    // The first copy holds the lock; it may not listen yet.
    for (int attempt = 0; attempt < 40; ++attempt) {
        if (askRunningCopyToRaise())
            return false;
        QThread::msleep(50);
    }
    return false;
}
#endif

bool SingleInstance::askRunningCopyToRaise()
{
    QLocalSocket socket;
#ifdef Q_OS_LINUX
    if (m_folder.isEmpty())
        socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
#endif
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
#ifndef Q_OS_WIN
    if (!peerIsUs(socket.socketDescriptor())) {
        m_foreignHolder = true;
        return false;
    }
#endif
#ifdef Q_OS_WIN
    // Windows brings a window to the front only for the program the user works with: this
    // start, which hands that right on to the running copy.
    ULONG first = 0;
    if (!GetNamedPipeServerProcessId(reinterpret_cast<HANDLE>(socket.socketDescriptor()), &first)
        || !AllowSetForegroundWindow(first))
        AllowSetForegroundWindow(ASFW_ANY);
#endif
    QByteArray request = RaiseRequest.toByteArray();
    if (!m_fileToOpen.isEmpty())
        request += OpenRequest.toByteArray() + m_fileToOpen.toUtf8().toBase64() + '\n';
    socket.write(request);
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
#ifndef Q_OS_WIN
        if (!peerIsUs(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
#endif
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine();
                if (line == RaiseRequest.toByteArray() && m_raise) {
                    qCInfo(lcInstance) << "a second start asked for the window";
                    m_raise();
                } else if (line.startsWith(OpenRequest.toByteArray()) && line.endsWith('\n') && m_open) {
                    const QString file
                        = QString::fromUtf8(QByteArray::fromBase64(line.mid(OpenRequest.size()).chopped(1)));
                    qCInfo(lcInstance) << "a second start asked to open" << file;
                    m_open(file);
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

} // namespace quillmar::shell
