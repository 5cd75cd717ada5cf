// The library's entry routine: nothing to set up at load or release at unload;
// the module state starts at its load-time values.
#if defined(_WIN32)
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
#endif
