// Thousands of drawing calls must leave the drawing target holding what it
// held: every pen a call creates is gone when it returns, and the object the
// application had selected is selected again.
//
// On Windows the calls draw with real GDI on a memory DC. GetGuiResources
// counts the process's GDI objects on Windows, but Wine reports 0, so the
// library's own GDI imports are also wrapped (its import table patched in
// this process): every pen handle CreatePen gave it must be invalid after the
// call (GetObjectType 0). More pens are created than a process may hold, so a
// leak would also make CreatePen fail. Natively the surfaces count their
// live objects.
#include "SDKVESKDLL.h"
#if !defined(_WIN32)
#include "SDKVESKDLL_surface.h"
#endif

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int kRounds = 5000;

// One round of drawing calls with records that draw a little in every mode:
// sparse codes (300 and above draw nothing) keep each call short.
struct Scene {
    PanelRect panel{520, 420, 10, 10, 10, 10};
    TraceColor color{200, 100, 50};
    std::vector<uint16_t> display = std::vector<uint16_t>(SDK_DISPLAY_LENGTH, 300);
    std::vector<uint16_t> ch1 = std::vector<uint16_t>(SDK_ROLL_LENGTH, 300);
    std::vector<uint16_t> ch2 = std::vector<uint16_t>(SDK_ROLL_LENGTH, 300);

    Scene() {
        for (size_t i = 0; i < display.size(); i += 50)
            display[i] = display[i + 1] = static_cast<uint16_t>(i % 256);
        for (size_t i = 0; i < ch1.size(); i += 50)
            ch1[i] = ch2[i] = static_cast<uint16_t>(i % 256);
    }

    // The calls of round `round`; the grid every tenth round.
    std::vector<std::function<uint16_t(SdkDeviceContext)>> calls(int round) {
        std::vector<std::function<uint16_t(SdkDeviceContext)>> out;
        if (round % 10 == 0)
            out.push_back([this](SdkDeviceContext dc) { return sdMainPanelDrawGrid(dc, &panel); });
        for (uint16_t mode : {1, 0}) {
            out.push_back([this, mode](SdkDeviceContext dc) {
                return sdDisplayData(dc, &panel, mode, display.data(), &color);
            });
            out.push_back([this, mode](SdkDeviceContext dc) {
                return sdDisplayDataXYMode(dc, &panel, mode, ch1.data(), ch2.data());
            });
        }
        return out;
    }
};

#if defined(_WIN32)

// What the library's GDI imports did, recorded by the wrappers.
std::vector<HGDIOBJ> pensCreated;
size_t pensNotCreated = 0;
size_t objectsDeleted = 0;
decltype(&CreatePen) realCreatePen = nullptr;
decltype(&DeleteObject) realDeleteObject = nullptr;

HPEN WINAPI countingCreatePen(int style, int width, COLORREF color) {
    HPEN pen = realCreatePen(style, width, color);
    if (pen == nullptr) ++pensNotCreated;
    pensCreated.push_back(pen);
    return pen;
}

BOOL WINAPI countingDeleteObject(HGDIOBJ object) {
    const BOOL deleted = realDeleteObject(object);
    if (deleted) ++objectsDeleted;
    return deleted;
}

// Points `function` of `dll` in the module's import table at `replacement`;
// returns what it pointed at, or null when the module does not import it.
void *patchImport(HMODULE module, const char *dll, const char *function, void *replacement) {
    auto *base = reinterpret_cast<BYTE *>(module);
    auto *dos = reinterpret_cast<IMAGE_DOS_HEADER *>(base);
    auto *nt = reinterpret_cast<IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto *entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress);
    for (; entry->Name != 0; ++entry) {
        if (lstrcmpiA(reinterpret_cast<const char *>(base + entry->Name), dll) != 0) continue;
        auto *names = reinterpret_cast<IMAGE_THUNK_DATA *>(base + entry->OriginalFirstThunk);
        auto *slots = reinterpret_cast<IMAGE_THUNK_DATA *>(base + entry->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            auto *byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char *>(byName->Name), function) != 0) continue;
            DWORD protection = 0;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE,
                           &protection);
            void *previous = reinterpret_cast<void *>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<decltype(slots->u1.Function)>(replacement);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
            return previous;
        }
    }
    return nullptr;
}

// The library's CreatePen and DeleteObject go through the wrappers while it lives.
class WrappedGdiImports {
  public:
    WrappedGdiImports() : module_(GetModuleHandleA("SDKVESKDLL.dll")) {
        if (module_ == nullptr) return;
        realCreatePen = reinterpret_cast<decltype(&CreatePen)>(patchImport(
            module_, "gdi32.dll", "CreatePen", reinterpret_cast<void *>(&countingCreatePen)));
        realDeleteObject = reinterpret_cast<decltype(&DeleteObject)>(patchImport(
            module_, "gdi32.dll", "DeleteObject", reinterpret_cast<void *>(&countingDeleteObject)));
    }
    ~WrappedGdiImports() {
        if (realCreatePen)
            patchImport(module_, "gdi32.dll", "CreatePen", reinterpret_cast<void *>(realCreatePen));
        if (realDeleteObject)
            patchImport(module_, "gdi32.dll", "DeleteObject",
                        reinterpret_cast<void *>(realDeleteObject));
    }
    bool active() const { return realCreatePen != nullptr && realDeleteObject != nullptr; }

  private:
    HMODULE module_;
};

TEST(ReliabilityDrawingObjects, ThousandsOfCallsLeaveNoGdiObjectBehind) {
    WrappedGdiImports wrapped;
    ASSERT_TRUE(wrapped.active()) << "the library's GDI imports were not found";
    pensCreated.clear();
    pensNotCreated = objectsDeleted = 0;

    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 520, -420, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HPEN applicationPen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HGDIOBJ stockPen = SelectObject(dc, applicationPen);
    const DWORD objectsBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);

    Scene scene;
    size_t calls = 0, stillValid = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (const auto &draw : scene.calls(round)) {
            const size_t first = pensCreated.size();
            ASSERT_EQ(draw(dc), 1);
            ++calls;
            for (size_t k = first; k < pensCreated.size(); ++k)
                stillValid += GetObjectType(pensCreated[k]) != 0;
            ASSERT_EQ(GetCurrentObject(dc, OBJ_PEN), applicationPen) << "call " << calls;
        }
    }
    const DWORD objectsAfter = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    std::printf("drawing objects: %zu calls created %zu pens, deleted %zu objects, %zu pens still"
                " valid afterwards; GetGuiResources(GR_GDIOBJECTS) %lu -> %lu\n",
                calls, pensCreated.size(), objectsDeleted, stillValid,
                static_cast<unsigned long>(objectsBefore),
                static_cast<unsigned long>(objectsAfter));
    RecordProperty("gdi_objects_before", static_cast<int>(objectsBefore));
    RecordProperty("gdi_objects_after", static_cast<int>(objectsAfter));

    EXPECT_EQ(pensNotCreated, 0u);
    EXPECT_EQ(stillValid, 0u);
    EXPECT_EQ(objectsDeleted, pensCreated.size());
    EXPECT_GT(pensCreated.size(), 10000u); // past the default per-process GDI quota
    EXPECT_EQ(objectsAfter, objectsBefore);

    SelectObject(dc, stockPen);
    DeleteObject(applicationPen);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

#else

TEST(ReliabilityDrawingObjects, ThousandsOfCallsLeaveNoObjectOnTheSurface) {
    Scene scene;
    for (bool recorder : {true, false}) {
        SCOPED_TRACE(recorder ? "recorder" : "raster");
        SdkSurface *surface =
            recorder ? sdkSurfaceCreateRecorder() : sdkSurfaceCreateRaster(520, 420);
        size_t calls = 0;
        for (int round = 0; round < kRounds; ++round) {
            for (const auto &draw : scene.calls(round)) {
                ASSERT_EQ(draw(surface), 1);
                ++calls;
                ASSERT_EQ(sdkSurfaceLiveObjects(surface), 0u) << "call " << calls;
                ASSERT_EQ(sdkSurfaceSelectedObject(surface), SDK_SURFACE_STOCK_PEN);
            }
            sdkSurfaceClearOps(surface); // the recorder keeps every operation until cleared
        }
        EXPECT_EQ(sdkSurfaceOpsLost(surface), 0u);
        sdkSurfaceDestroy(surface);
    }
}

#endif

} // namespace
