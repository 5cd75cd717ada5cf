// Loading the library runs an entry routine that does nothing and succeeds for
// every reason: the process and thread notifications must not fail a load.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>

namespace {

DWORD WINAPI idleThread(LPVOID) { return 0; }

TEST(LibraryEntry, LoadsUnloadsAndSeesThreadsComeAndGo) {
    for (int round = 0; round < 3; ++round) {
        HMODULE module = LoadLibraryA("SDKVESKDLL.dll");
        ASSERT_NE(module, nullptr) << "entry routine refused the load, error " << GetLastError();
        EXPECT_NE(GetProcAddress(module, "sdSearchDevice"), nullptr);
        HANDLE thread = CreateThread(nullptr, 0, idleThread, nullptr, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
        CloseHandle(thread);
        EXPECT_TRUE(FreeLibrary(module));
    }
}

} // namespace
#endif
