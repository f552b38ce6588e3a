/*
 * Receives HTTP requests over a plain Winsock socket so that tests can inspect what a client sent.
 * The constructor starts Winsock, binds and listens; AcceptOne then handles one connection on the
 * calling thread. Readable comes before each accept and receive, so a silent client can't block
 * either one.
 */
#include "tests/stats/LoopbackListener.h"

#include <ws2tcpip.h>

#include <cstdlib>

namespace {

bool Readable(SOCKET socket, DWORD waitMs)
{
    fd_set set;
    FD_ZERO(&set);
    FD_SET(socket, &set);
    // Splits milliseconds into seconds and microseconds: 1300 becomes 1 and 300000.
    timeval wait{static_cast<long>(waitMs / 1000), static_cast<long>(waitMs % 1000) * 1000};
    // A listening socket counts as readable when a connection waits, a connected one when data or
    // the peer's close has arrived. Timeout and error both give false.
    return select(0, &set, nullptr, nullptr, &wait) == 1;
}

}  // namespace

LoopbackListener::LoopbackListener(const char *address)
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    inet_pton(AF_INET, address, &where.sin_addr);
    where.sin_port = 0;
    bind(m_socket, reinterpret_cast<sockaddr *>(&where), sizeof where);
    listen(m_socket, 4);
    int size = sizeof where;
    // Binding to port 0 lets the system choose, so the real port has to be read back.
    getsockname(m_socket, reinterpret_cast<sockaddr *>(&where), &size);
    m_port = ntohs(where.sin_port);
}

LoopbackListener::~LoopbackListener()
{
    // The socket must be closed while Winsock is still running.
    Close();
    WSACleanup();
}

void LoopbackListener::Close()
{
    if (m_socket != INVALID_SOCKET)
        closesocket(m_socket);
    // Resetting the handle lets the destructor call Close again after a test has done so.
    m_socket = INVALID_SOCKET;
}

bool LoopbackListener::ConnectionWaiting(DWORD waitMs)
{
    return Readable(m_socket, waitMs);
}

std::optional<ReceivedRequest> LoopbackListener::AcceptOne(DWORD timeoutMs)
{
    if (!Readable(m_socket, timeoutMs))
        return std::nullopt;
    SOCKET client = accept(m_socket, nullptr, nullptr);
    if (client == INVALID_SOCKET)
        return std::nullopt;

    std::string raw;
    size_t headerEnd = std::string::npos;
    size_t wanted = 0;
    char chunk[4096];
    // The timeout applies to each wait, not to the whole request.
    while (Readable(client, timeoutMs)) {
        const int got = recv(client, chunk, sizeof chunk, 0);
        if (got <= 0)
            break;
        raw.append(chunk, got);
        // The whole text is searched because the blank line may be split between two chunks.
        if (headerEnd == std::string::npos && (headerEnd = raw.find("\r\n\r\n")) != std::string::npos) {
            const size_t length = raw.find("\r\nContent-Length: ");
            // The searched text is 18 characters long. With headerEnd at 200 and a length of 60,
            // wanted is 200 + 4 + 60 = 264. A missing header gives npos, which is not below
            // headerEnd, so no body is awaited.
            wanted = headerEnd + 4 + (length < headerEnd ? std::strtoul(raw.c_str() + length + 18, nullptr, 10) : 0);
        }
        if (headerEnd != std::string::npos && raw.size() >= wanted)
            break;
    }
    const char answer[] = "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    send(client, answer, sizeof answer - 1, 0);
    shutdown(client, SD_BOTH);
    closesocket(client);
    if (headerEnd == std::string::npos)
        return std::nullopt;

    ReceivedRequest request;
    size_t line = 0;
    // The last header line ends exactly at headerEnd, hence the inclusive comparison.
    for (size_t end; (end = raw.find("\r\n", line)) <= headerEnd; line = end + 2) {
        if (request.requestLine.empty())
            request.requestLine = raw.substr(line, end - line);
        else
            request.headerLines.push_back(raw.substr(line, end - line));
        if (end == headerEnd)
            break;
    }
    request.body = raw.substr(headerEnd + 4);
    return request;
}
