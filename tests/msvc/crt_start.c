/* Stand-in for the static part of Microsoft's C runtime, which comes only with
 * Visual Studio: the start-up code a program's entry point runs before main,
 * the stack-cookie check that /GS code calls, and _fltused. Archived as
 * libcmt.lib and msvcrt.lib (the names cl's objects ask the linker for), it
 * lets a program of the SDK's Microsoft-toolchain sample link unchanged; the
 * C runtime itself is the system's ucrtbase.dll (Wine's here), through an
 * import library made from ucrtbase.def. It runs C programs: no C++ static
 * constructors, no atexit tables of its own. */
#include <stdint.h>

#pragma comment(lib, "ucrtbase.lib")
#pragma comment(lib, "vcruntime140.lib")
#pragma comment(lib, "kernel32.lib")

/* ucrtbase.dll */
__declspec(dllimport) int __cdecl _configure_narrow_argv(int mode);
__declspec(dllimport) int __cdecl _initialize_narrow_environment(void);
__declspec(dllimport) void __cdecl _set_app_type(int type);
__declspec(dllimport) int *__cdecl __p___argc(void);
__declspec(dllimport) char ***__cdecl __p___argv(void);
__declspec(dllimport) char ***__cdecl __p__environ(void);
__declspec(dllimport) void __cdecl exit(int status);
__declspec(dllimport) void __cdecl abort(void);

int main(int argc, char **argv, char **envp);

int _fltused = 0x9875;

#if defined(_WIN64)
uintptr_t __security_cookie = 0x00002B992DDFA232u;
#else
uintptr_t __security_cookie = 0xBB40E64Eu;
#endif

void __fastcall __security_check_cookie(uintptr_t cookie) {
    if (cookie != __security_cookie) abort();
}

void __cdecl mainCRTStartup(void) {
    _set_app_type(1);          /* a console program */
    _configure_narrow_argv(1); /* argv split, not globbed */
    _initialize_narrow_environment();
    exit(main(*__p___argc(), *__p___argv(), *__p__environ()));
}
