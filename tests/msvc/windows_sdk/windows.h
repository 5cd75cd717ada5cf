/* Stand-in for the Windows SDK's <windows.h>, which this machine lacks: the one
 * type SDKVESKDLL.h takes from it, declared as the real header declares it. */
#ifndef SDK_MSVC_TEST_WINDOWS_H
#define SDK_MSVC_TEST_WINDOWS_H
typedef struct HDC__ *HDC;
#endif
