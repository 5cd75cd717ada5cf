// The public header's function-pointer types are what a run-time loader casts
// the exports to: a type that differs from its declaration (an argument, the
// result or, on 32-bit Windows, the calling convention) would corrupt the
// stack of every call made through it.
#include "SDKVESKDLL.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#define SDK_EXPECT_POINTER_TYPE(name)                                                              \
    static_assert(std::is_same_v<PFN_##name, decltype(&name)>, #name " and PFN_" #name " differ")

SDK_EXPECT_POINTER_TYPE(sdSearchDevice);
SDK_EXPECT_POINTER_TYPE(sdInitLevelRange);
SDK_EXPECT_POINTER_TYPE(sdGetChannelLevel);
SDK_EXPECT_POINTER_TYPE(sdSetTriggerAndSampleRate);
SDK_EXPECT_POINTER_TYPE(sdSetVoltageAndCoupling);
SDK_EXPECT_POINTER_TYPE(sdSetFilt);
SDK_EXPECT_POINTER_TYPE(sdSetOffset);
SDK_EXPECT_POINTER_TYPE(sdCaptureStart);
SDK_EXPECT_POINTER_TYPE(sdForceTrigger);
SDK_EXPECT_POINTER_TYPE(sdTriggerEnabled);
SDK_EXPECT_POINTER_TYPE(sdGetData);
SDK_EXPECT_POINTER_TYPE(sdGetDataSleep);
SDK_EXPECT_POINTER_TYPE(sdGetScrollData);
SDK_EXPECT_POINTER_TYPE(sdChannelDataBuffer);
SDK_EXPECT_POINTER_TYPE(sdChannelInGND);
SDK_EXPECT_POINTER_TYPE(sdGetDisplayData);
SDK_EXPECT_POINTER_TYPE(sdSoftFindTriggerPoint);
SDK_EXPECT_POINTER_TYPE(sdSoftFindTriggerPointCopy);
SDK_EXPECT_POINTER_TYPE(sdMainPanelDrawGrid);
SDK_EXPECT_POINTER_TYPE(sdDisplayData);
SDK_EXPECT_POINTER_TYPE(sdDisplayDataXYMode);
SDK_EXPECT_POINTER_TYPE(sdDisplaySampling);
SDK_EXPECT_POINTER_TYPE(sdAutoset);

namespace {

// The version string is what installers and the Windows version resource
// show; the numeric macros are what programs compare.
TEST(PublicHeader, VersionStringMatchesTheNumbers) {
    const std::string numbers = std::to_string(SDKVESKDLL_VERSION_MAJOR) + "." +
                                std::to_string(SDKVESKDLL_VERSION_MINOR) + "." +
                                std::to_string(SDKVESKDLL_VERSION_PATCH);
    EXPECT_EQ(numbers, SDKVESKDLL_VERSION_STRING);
}

// A loader that looks an export up by name and calls it through its type
// gets the export's own result: sdDisplaySampling needs no device and returns
// a double, the one result that travels differently from the others.
TEST(PublicHeader, ExportLookedUpByNameRunsThroughItsType) {
#if defined(_WIN32)
    HMODULE module = LoadLibraryA("SDKVESKDLL.dll");
    ASSERT_NE(module, nullptr);
    FARPROC found = GetProcAddress(module, "sdDisplaySampling");
#else
    void *module = dlopen(nullptr, RTLD_NOW);
    ASSERT_NE(module, nullptr);
    void *found = dlsym(module, "sdDisplaySampling");
#endif
    ASSERT_NE(found, nullptr);
    PFN_sdDisplaySampling sampling;
    static_assert(sizeof sampling == sizeof found);
    std::memcpy(&sampling, &found, sizeof sampling);

    double timePerDivision = 0.0;
    EXPECT_EQ(sampling(1, 1, 0, 3, 0, &timePerDivision), 75.0);
    EXPECT_EQ(timePerDivision, 4e-8);
#if defined(_WIN32)
    FreeLibrary(module);
#else
    dlclose(module);
#endif
}

} // namespace
