#pragma once
// A scope in which the file system's permission bits bind this thread as they
// bind any user. CI runs the tests as root, whose capabilities read a file of
// any mode, so a test of an unreadable file would prove nothing there: inside
// this scope the thread's effective set lacks the two capabilities that
// override read and search permission, and they are back when it ends (they
// stay in the permitted set). For a process without them it changes nothing.

namespace test_support {

class WithoutFileAccessOverride {
public:
    WithoutFileAccessOverride();
    ~WithoutFileAccessOverride();
    WithoutFileAccessOverride(const WithoutFileAccessOverride&) = delete;
    WithoutFileAccessOverride& operator=(const WithoutFileAccessOverride&) = delete;

private:
    bool m_lowered = false;
};

} // namespace test_support
