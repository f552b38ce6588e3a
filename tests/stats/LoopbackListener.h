// A real HTTP listener on a loopback address, for the analytics request to arrive at.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// One request as it arrived: request line, header lines in order, and the body's bytes.
struct ReceivedRequest {
    std::string requestLine;
    std::vector<std::string> headerLines;
    std::string body;
};

class LoopbackListener {
public:
    // Listens on the address at a port the system picks.
    explicit LoopbackListener(const char *address = "127.0.0.1");
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener &) = delete;
    LoopbackListener &operator=(const LoopbackListener &) = delete;

    unsigned short Port() const { return m_port; }
    // Stops listening: nothing answers at the port any more.
    void Close();

    // Accepts one connection, reads one whole request (header block and Content-Length
    // bytes), answers "204 No Content" and closes it. Nothing within the timeout: nullopt.
    std::optional<ReceivedRequest> AcceptOne(DWORD timeoutMs);

    // True when a client has connected and waits to be accepted.
    bool ConnectionWaiting(DWORD waitMs);

private:
    SOCKET m_socket = INVALID_SOCKET;
    unsigned short m_port = 0;
};
