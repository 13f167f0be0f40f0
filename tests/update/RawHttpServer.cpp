/*
 * Starts a python3 child process that answers each request path with fixed bytes and then closes
 * the connection, resets it or holds it open. The constructor writes the script and a routes file
 * into a temporary folder, starts the script on them, and reads the port it prints. The destructor
 * kills the process, whose accept loop never ends on its own. Unknown paths get a 404 and a close.
 */
#include "tests/update/RawHttpServer.h"

#include <QFile>
#include <QStandardPaths>

namespace {

// Reads the routes (path, end, reply as hex, one route a line), listens on 127.0.0.1 port 0,
// prints the port and answers each request on a thread of its own.
const char* const program = R"(
import socket, struct, sys, threading, time
routes = {}
for line in open(sys.argv[1]):
    path, end, reply = line.split()
    routes[path] = (end, bytes.fromhex(reply))
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(16)
print(server.getsockname()[1], flush=True)
def queues(local, remote):
    # The send and receive queues of the loopback socket from local to remote, as /proc/net/tcp
    # shows them (addresses as hex of the bytes in memory order, ports as hex); None once it is gone.
    def hex_address(address):
        return "%08X:%04X" % (struct.unpack("<I", socket.inet_aton(address[0]))[0], address[1])
    wanted = (hex_address(local), hex_address(remote))
    for line in open("/proc/net/tcp").readlines()[1:]:
        fields = line.split()
        if (fields[1], fields[2]) == wanted:
            sent, received = fields[4].split(":")
            return int(sent, 16), int(received, 16)
    return None
def wait_until_read(conn):
    # Read means: nothing left unacknowledged on this side, nothing unread on the client's side.
    # A client that never reads is given up on after a minute.
    for _ in range(6000):
        own = queues(conn.getsockname(), conn.getpeername())
        client = queues(conn.getpeername(), conn.getsockname())
        if (own is None or own[0] == 0) and (client is None or client[1] == 0):
            return
        time.sleep(0.01)
def serve(conn):
    request = b""
    while b"\r\n\r\n" not in request:
        data = conn.recv(4096)
        if not data:
            conn.close()
            return
        request += data
    path = request.split(b" ")[1].decode()
    end, reply = routes.get(path, ("close", b"HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n"))
    conn.sendall(reply)
    if end == "reset":
        # A reset throws away what the client has not read yet, so it waits until the client has
        # read the reply: what is cut is the reply's end, not its start.
        wait_until_read(conn)
        conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        conn.close()
    elif end == "keep":
        time.sleep(60)
        conn.close()
    else:
        conn.shutdown(socket.SHUT_WR)
        time.sleep(0.2)
        conn.close()
while True:
    conn, _ = server.accept()
    threading.Thread(target=serve, args=(conn,), daemon=True).start()
)";

} // namespace

// Any failed step returns early with fPort still 0.
TRawHttpServer::TRawHttpServer(const std::map<QByteArray, std::pair<QByteArray, TEnd>>& Routes)
{
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty() || !fFolder.isValid())
        return;
    QFile script(fFolder.filePath("server.py"));
    QFile routes(fFolder.filePath("routes"));
    if (!script.open(QIODevice::WriteOnly) || !routes.open(QIODevice::WriteOnly))
        return;
    script.write(program);
    script.close();
    // Replies hold spaces and line breaks, so they are written as hex to keep each route on one
    // line that splits on whitespace; paths must hold no whitespace for that split to give three
    // fields.
    for (const auto& [path, route] : Routes) {
        const char* end = route.second == TEnd::Reset ? "reset"
            : route.second == TEnd::KeepOpen          ? "keep"
                                                      : "close";
        routes.write(path + ' ' + end + ' ' + route.first.toHex() + '\n');
    }
    routes.close();
    // Standard output stays connected because the script's first printed line is the port.
    fProcess.setStandardErrorFile(QProcess::nullDevice());
    fProcess.start(python, {script.fileName(), routes.fileName()});
    // The script binds port 0 itself and prints the port the system gave it, so no other process
    // can take the port between choosing and binding; waitForReadyRead waits for that line.
    if (!fProcess.waitForStarted(5000) || !fProcess.waitForReadyRead(10000))
        return;
    // A line that is not a number converts to 0, which leaves Valid() false.
    fPort = static_cast<quint16>(fProcess.readLine().trimmed().toUInt());
}

TRawHttpServer::~TRawHttpServer()
{
    if (fProcess.state() != QProcess::NotRunning) {
        fProcess.kill();
        fProcess.waitForFinished(5000);
    }
}
