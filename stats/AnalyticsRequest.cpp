#include "stats/AnalyticsRequest.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Header lines exactly as sent, each with its line end; the last one closes the block.
const wchar_t *const kHeaderLines[] = {
    L"Content-Type:application/xml\r\n",
    L"Connection:keep-alive\r\n",
    L"Accept:*/*\r\n",
    L"Accept-Encoding:gzip,deflate,sdch\r\n",
    L"Accept-Language:zh-CN,Zh;q=0.8\r\n",
    L"Accept-Charset:GBK,utf-8;q=0.7,*;q=0.3\r\n\r\n",
};

// Owner of a WinHTTP handle.
class UniqueInternet {
public:
    explicit UniqueInternet(HINTERNET handle) : m_handle(handle) {}
    UniqueInternet(const UniqueInternet &) = delete;
    UniqueInternet &operator=(const UniqueInternet &) = delete;
    ~UniqueInternet() { reset(); }

    explicit operator bool() const { return m_handle != nullptr; }
    HINTERNET get() const { return m_handle; }
    void reset()
    {
        if (m_handle)
            WinHttpCloseHandle(m_handle);
        m_handle = nullptr;
    }

private:
    HINTERNET m_handle;
};

std::string ToUtf8(const std::wstring &text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

// No printf anywhere in the program: it links the C runtime's formatting engine, about 13 KB
// for the narrow one and 39 KB for the wide one (release.pe_checks looks for them).
void PrintLastError()
{
    std::fputs(std::to_string(static_cast<int>(GetLastError())).c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace

std::string BuildCollectBody(const EventParameters &parameters)
{
    std::wstring text;
    for (const auto &[key, value] : parameters)  // written as they are: no escaping
        text += key + L"=" + value + L"&";
    return ToUtf8(text) + "z=" + std::to_string(std::rand() % 1000);
}

bool PostCollect(const EventParameters &parameters, const wchar_t *host, INTERNET_PORT port)
{
    UniqueInternet session(WinHttpOpen(L"GA/1.0", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                       WINHTTP_NO_PROXY_BYPASS, 0));
    UniqueInternet connection(session ? WinHttpConnect(session.get(), host, port, 0) : nullptr);
    UniqueInternet request(connection ? WinHttpOpenRequest(connection.get(), L"POST", L"/collect", L"HTTP/1.1",
                                                           WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, 0)
                                      : nullptr);
    if (!request)
        return false;

    for (const wchar_t *line : kHeaderLines) {
        if (!WinHttpAddRequestHeaders(request.get(), line, static_cast<DWORD>(-1), WINHTTP_ADDREQ_FLAG_ADD)) {
            PrintLastError();
            return false;
        }
    }

    std::string body = BuildCollectBody(parameters);
    const DWORD length = static_cast<DWORD>(body.size());
    const BOOL sent = WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, body.data(), length,
                                         length, 0);
    if (!sent)
        PrintLastError();
    return sent != FALSE;  // the answer is never read; the handles close here
}

bool SendSetupEvent(const CAnalyticsTracker &tracker, const wchar_t *host, INTERNET_PORT port)
{
    const EventParameters parameters = {
        {L"v", L"1"},
        {L"tid", tracker.TrackingId()},
        {L"cid", tracker.ClientId()},
        {L"t", L"event"},
        {L"ec", L"Setup"},
        {L"ea", L"NorqREZ"},
    };
    return PostCollect(parameters, host, port);
}
