// Worker thread wrapper shared by the install worker and the analytics reporter.
#pragma once
#include <windows.h>

// Owns a thread handle and its id; with Managed = 1 the handle is closed with the object.
template <int Managed>
class CThreadT {
public:
    CThreadT() = default;
    CThreadT(const CThreadT &) = delete;
    CThreadT &operator=(const CThreadT &) = delete;

    virtual HANDLE GetHandle() const { return m_hThread; }
    virtual ~CThreadT()
    {
        if (Managed && m_hThread)
            CloseHandle(m_hThread);
    }

protected:
    HANDLE m_hThread = nullptr;
    DWORD m_dwThreadId = 0;
};

// Creates the thread suspended in its constructor; the thread calls T::ThreadBody, which by
// default runs T::Run and ends with 1 when Run returns 0. The owner fills the object's inputs
// before it resumes the thread, so the thread never sees a half-built object.
template <class T, class ThreadBase = CThreadT<1>>
class CThreadImpl : public ThreadBase {
public:
    CThreadImpl()
    {
        this->m_hThread = CreateThread(nullptr, 0, ThreadProc, static_cast<T *>(this), CREATE_SUSPENDED,
                                       &this->m_dwThreadId);
    }

    // What the thread does; a worker with more to do after Run declares its own.
    DWORD ThreadBody() { return static_cast<T *>(this)->Run() == 0 ? 1 : 0; }

private:
    static DWORD WINAPI ThreadProc(LPVOID param) { return static_cast<T *>(param)->ThreadBody(); }
};
