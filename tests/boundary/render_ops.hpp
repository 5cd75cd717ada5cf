// The drawing calls a drawing export makes, as a list of operations that reads
// the same on both platforms: natively from a recorder surface, on Windows
// from the records of an enhanced metafile, which logs every GDI pen, select,
// move and line call with its arguments.
#pragma once

#include "SDKVESKDLL.h"
#if !defined(_WIN32)
#include "SDKVESKDLL_surface.h"
#endif

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace render_test {

// Objects by the order in which the call created them: 0 is its first pen.
constexpr int32_t kStockPen = -1;
constexpr int32_t kUnknownObject = -2;

struct DrawOp {
    enum Kind { CreatePen, Select, MoveTo, LineTo, Delete, Other } kind;
    int32_t a = 0, b = 0,
            c = 0; // CreatePen: style, width, colour; Select/Delete: object; Move/Line: x, y
    bool operator==(const DrawOp &o) const {
        return kind == o.kind && a == o.a && b == o.b && c == o.c;
    }
};

inline std::ostream &operator<<(std::ostream &os, const DrawOp &op) {
    static const char *const names[] = {"CreatePen", "Select", "MoveTo",
                                        "LineTo",    "Delete", "Other"};
    os << names[op.kind] << "(" << op.a;
    if (op.kind == DrawOp::CreatePen || op.kind == DrawOp::Other)
        os << ", " << op.b << ", 0x" << std::hex << op.c << std::dec;
    if (op.kind == DrawOp::MoveTo || op.kind == DrawOp::LineTo) os << ", " << op.b;
    return os << ")";
}

inline DrawOp createPen(int32_t style, uint32_t color) {
    return {DrawOp::CreatePen, style, 1, static_cast<int32_t>(color)};
}
inline DrawOp select(int32_t object) { return {DrawOp::Select, object}; }
inline DrawOp moveTo(int32_t x, int32_t y) { return {DrawOp::MoveTo, x, y}; }
inline DrawOp lineTo(int32_t x, int32_t y) { return {DrawOp::LineTo, x, y}; }
inline DrawOp deleteObject(int32_t object) { return {DrawOp::Delete, object}; }

using Ops = std::vector<DrawOp>;

inline void append(Ops &ops, std::initializer_list<DrawOp> more) { ops.insert(ops.end(), more); }

// A call that draws with one pen, as every trace does: the pen created and
// selected, the body, the stock pen selected back and the pen deleted.
inline Ops withPen(int32_t style, uint32_t color, const Ops &body) {
    Ops ops{createPen(style, color), select(0)};
    ops.insert(ops.end(), body.begin(), body.end());
    append(ops, {select(kStockPen), deleteObject(0)});
    return ops;
}

// Replays the selections: every pen is selected back out by the object it
// displaced, is deleted after that and only then, and the call ends with the
// stock pen selected. Returns the first fault, or an empty string.
inline std::string releaseFault(const Ops &ops) {
    std::vector<int32_t> displaced; // per pen
    std::vector<bool> deleted;
    int32_t selected = kStockPen;
    for (size_t i = 0; i < ops.size(); ++i) {
        const DrawOp &op = ops[i];
        const std::string at = " at op " + std::to_string(i);
        if (op.kind == DrawOp::CreatePen) {
            displaced.push_back(kUnknownObject);
            deleted.push_back(false);
        } else if (op.kind == DrawOp::Select) {
            if (op.a >= 0) {
                if (static_cast<size_t>(op.a) >= deleted.size() || deleted[op.a])
                    return "select of a pen that does not exist" + at;
                displaced[op.a] = selected;
            } else if (selected < 0 || displaced[selected] != op.a) {
                return "select of an object that the selected pen did not displace" + at;
            }
            selected = op.a;
        } else if (op.kind == DrawOp::Delete) {
            if (op.a < 0 || static_cast<size_t>(op.a) >= deleted.size() || deleted[op.a])
                return "delete of a pen that does not exist" + at;
            if (op.a == selected) return "delete of the selected pen" + at;
            deleted[op.a] = true;
        }
    }
    if (selected != kStockPen) return "the call ends with its own pen selected";
    for (size_t k = 0; k < deleted.size(); ++k)
        if (!deleted[k]) return "pen " + std::to_string(k) + " is never deleted";
    return {};
}

struct DrawLog {
    Ops ops;
    uint16_t result = 0;
    std::string fault; // what the target itself reports about the objects afterwards
};

#if defined(_WIN32)

inline DrawLog drawLog(const std::function<uint16_t(SdkDeviceContext)> &draw) {
    DrawLog log;
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    log.result = draw(dc);
    if (GetCurrentObject(dc, OBJ_PEN) != GetStockObject(BLACK_PEN))
        log.fault = "the metafile DC does not hold the stock pen afterwards";
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    std::vector<BYTE> bytes(GetEnhMetaFileBits(metafile, 0, nullptr));
    GetEnhMetaFileBits(metafile, static_cast<UINT>(bytes.size()), bytes.data());
    DeleteEnhMetaFile(metafile);

    std::map<DWORD, int32_t> penOfSlot; // metafile handle slots are reused
    int32_t pens = 0;
    auto objectOf = [&](DWORD slot) -> int32_t {
        if (slot == (ENHMETA_STOCK_OBJECT | BLACK_PEN)) return kStockPen;
        auto it = penOfSlot.find(slot);
        return it == penOfSlot.end() ? kUnknownObject : it->second;
    };
    for (size_t offset = 0; offset + sizeof(EMR) <= bytes.size();) {
        const auto *record = reinterpret_cast<const ENHMETARECORD *>(&bytes[offset]);
        offset += record->nSize;
        switch (record->iType) {
        case EMR_HEADER:
        case EMR_EOF:
            break;
        case EMR_CREATEPEN: {
            const auto *r = reinterpret_cast<const EMRCREATEPEN *>(record);
            penOfSlot[r->ihPen] = pens++;
            log.ops.push_back({DrawOp::CreatePen, static_cast<int32_t>(r->lopn.lopnStyle),
                               static_cast<int32_t>(r->lopn.lopnWidth.x),
                               static_cast<int32_t>(r->lopn.lopnColor)});
            break;
        }
        case EMR_SELECTOBJECT:
            log.ops.push_back(
                select(objectOf(reinterpret_cast<const EMRSELECTOBJECT *>(record)->ihObject)));
            break;
        case EMR_DELETEOBJECT: {
            const DWORD slot = reinterpret_cast<const EMRDELETEOBJECT *>(record)->ihObject;
            log.ops.push_back(deleteObject(objectOf(slot)));
            penOfSlot.erase(slot);
            break;
        }
        case EMR_MOVETOEX: {
            const auto *r = reinterpret_cast<const EMRMOVETOEX *>(record);
            log.ops.push_back(moveTo(r->ptl.x, r->ptl.y));
            break;
        }
        case EMR_LINETO: {
            const auto *r = reinterpret_cast<const EMRLINETO *>(record);
            log.ops.push_back(lineTo(r->ptl.x, r->ptl.y));
            break;
        }
        default:
            log.ops.push_back({DrawOp::Other, static_cast<int32_t>(record->iType)});
        }
    }
    return log;
}

#else

inline DrawLog drawLog(const std::function<uint16_t(SdkDeviceContext)> &draw) {
    DrawLog log;
    SdkSurface *surface = sdkSurfaceCreateRecorder();
    log.result = draw(surface);
    std::map<uintptr_t, int32_t> penOf{{SDK_SURFACE_STOCK_PEN, kStockPen}};
    int32_t pens = 0;
    for (size_t i = 0; i < sdkSurfaceOpCount(surface); ++i) {
        SdkSurfaceOp op{};
        sdkSurfaceGetOp(surface, i, &op);
        auto objectOf = [&](uintptr_t h) { return penOf.count(h) ? penOf[h] : kUnknownObject; };
        switch (op.kind) {
        case SDK_SURFACE_CREATE_PEN:
            penOf[op.result] = pens++;
            log.ops.push_back(
                {DrawOp::CreatePen, op.penStyle, op.penWidth, static_cast<int32_t>(op.penColor)});
            break;
        case SDK_SURFACE_SELECT_OBJECT:
            log.ops.push_back(select(objectOf(op.object)));
            break;
        case SDK_SURFACE_DELETE_OBJECT:
            log.ops.push_back(deleteObject(objectOf(op.object)));
            if (op.result != 1) log.fault = "a delete failed";
            break;
        case SDK_SURFACE_MOVE_TO:
            log.ops.push_back(moveTo(op.x, op.y));
            break;
        case SDK_SURFACE_LINE_TO:
            log.ops.push_back(lineTo(op.x, op.y));
            break;
        default:
            log.ops.push_back({DrawOp::Other, op.kind});
        }
    }
    if (sdkSurfaceLiveObjects(surface) != 0) log.fault = "pens left alive";
    if (sdkSurfaceSelectedObject(surface) != SDK_SURFACE_STOCK_PEN)
        log.fault = "the surface does not hold the stock pen afterwards";
    if (sdkSurfaceOpsLost(surface) != 0) log.fault = "operations lost";
    sdkSurfaceDestroy(surface);
    return log;
}

#endif

// Draws, and checks what every drawing call owes: result 1, every pen
// selected back out and deleted.
inline Ops drawnOps(const std::function<uint16_t(SdkDeviceContext)> &draw) {
    DrawLog log = drawLog(draw);
    EXPECT_EQ(log.result, 1);
    EXPECT_EQ(log.fault, "");
    EXPECT_EQ(releaseFault(log.ops), "");
    return log.ops;
}

// The first index where two op lists differ, for readable failures.
inline ::testing::AssertionResult sameOps(const Ops &got, const Ops &want) {
    for (size_t i = 0; i < got.size() && i < want.size(); ++i)
        if (!(got[i] == want[i]))
            return ::testing::AssertionFailure()
                   << "op " << i << ": got " << got[i] << ", want " << want[i];
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " ops, want " << want.size();
    return ::testing::AssertionSuccess();
}

} // namespace render_test
