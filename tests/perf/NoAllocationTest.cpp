// The hot paths make no heap allocation: pointer moves, paints and whole-tile commands, counted
// by a malloc counter that only counts inside a scope a test opens.
#include "EditorFixture.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QString>
#include <atomic>
#include <cstdlib>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void Count()
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
}

// Number of heap allocations the call makes.
template <class Call> long AllocationsOf(Call call)
{
    allocations = 0;
    counting = true;
    call();
    counting = false;
    return allocations;
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
// Part of the sanitizer run-time's interface; GCC ships no header for it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*,
                                                                          std::size_t),
                                                         void (*onFree)(const volatile void*));
namespace {
// The sanitizer owns malloc; it reports every allocation to this hook instead.
void OnMalloc(const volatile void*, std::size_t)
{
    Count();
}
// The run-time takes the pair only when both hooks are given.
void OnFree(const volatile void*) {}
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
} // namespace
#else
// Every allocation, operator new's included, goes through malloc: count it there.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t size)
{
    Count();
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size)
{
    Count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size)
{
    Count();
    return __libc_realloc(p, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    Count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
    Count();
    *out = __libc_memalign(alignment, size);
    return *out ? 0 : 12; // ENOMEM
}
void free(void* p)
{
    __libc_free(p);
}
}
#endif

namespace {

// The editor's own work on each path. The window is not shown, so Qt's update() returns at once
// and only the editor's code and the layer's are counted.
class NoAllocation : public EditorTest
{
protected:
    TMain& Prepared()
    {
        TMain& main = Editor();
        main.InvalidationObserver = nullptr;
        main.SourceTile = 9;
        Scramble(main.Tiles[main.CurTile]);
        for (int i = 0; i < TilePixels; ++i)
            main.BrushPixels[i] = static_cast<std::uint8_t>(i % 3);
        return main;
    }

    // Pixels with no symmetry and no period, so that every whole-tile command changes them.
    static void Scramble(TTile& tile)
    {
        std::uint32_t state = 12345;
        for (std::uint8_t& pixel : tile) {
            state = state * 1103515245u + 12345u;
            pixel = static_cast<std::uint8_t>(state >> 29 & 3u);
        }
    }

    // A pointer move as the canvas reports it, from the layer's mouse handler on: Qt's own
    // dispatch copies every mouse event it delivers, which is no code of ours.
    static void MoveTo(TMain& main, int x, int y)
    {
        main.RepaintPasses().BeginPointerInput(main.pbTile->BoundsRect(), TPoint{4 + x, 4 + y});
        Fire(main.pbTile->OnMouseMove, main.pbTile, TShiftState{ssLeft}, x, y);
        main.RepaintPasses().EndPointerInput();
    }
};

struct ToolCase
{
    std::string Name;
    TSpeedButton* TMain::*Tool;
    SmallInt Brush;
    bool RepaintPasses = false; // on, as on X11: areas are split, and held off the canvas
};

class PointerMove : public NoAllocation, public ::testing::WithParamInterface<ToolCase>
{
};

TEST_P(PointerMove, WithTheButtonHeldAllocatesNothing)
{
    TMain& main = Prepared();
    (main.*GetParam().Tool)->SetDown(true);
    main.BrushWidth = main.BrushHeight = GetParam().Brush;
    main.RepaintPasses().SetEnabled(GetParam().RepaintPasses);
    MoveTo(main, 60, 60);
    Fire(main.pbTile->OnMouseDown, main.pbTile, TMouseButton::mbLeft, TShiftState{ssLeft}, 60, 60);
    ASSERT_TRUE(main.Drawing || main.Selecting);
    if (GetParam().RepaintPasses) {
        // A pass begins: what was marked counts as sent, and the moves below split their areas.
        QEvent pass(QEvent::UpdateRequest);
        QApplication::sendEvent(main.Window(), &pass);
    }
    // Within one cell the caption stays: nothing at all is allocated.
    EXPECT_EQ(AllocationsOf([&] { MoveTo(main, 61, 62); }), 0);
    // A new cell each time changes the caption, and QLabel::setText then sends an accessibility
    // notice whose cache look-up allocates inside Qt. A bare label given prebuilt texts measures
    // that floor; a move may cost no more.
    QLabel bare;
    bare.setFixedSize(33, 15);
    const QString texts[] = {QStringLiteral("1, 2"), QStringLiteral("3, 4")};
    bare.setText(texts[0]);
    const long qtFloor = AllocationsOf([&] { bare.setText(texts[1]); });
    const TPoint moves[] = {{68, 60}, {68, 76}, {60, 60}};
    for (const TPoint& to : moves)
        EXPECT_LE(AllocationsOf([&] { MoveTo(main, to.X, to.Y); }), qtFloor)
            << main.lbPos->Caption();
    EXPECT_EQ(main.lbPos->Caption(), "7, 7");
}

INSTANTIATE_TEST_SUITE_P(Tools, PointerMove,
                         ::testing::Values(ToolCase{"Paint", &TMain::sbPaint, 0},
                                           ToolCase{"PaintBrush16", &TMain::sbPaint, 16},
                                           ToolCase{"PaintBrush16Held", &TMain::sbPaint, 16, true},
                                           ToolCase{"Fill", &TMain::sbFill, 0},
                                           ToolCase{"Change", &TMain::sbChange, 0},
                                           ToolCase{"Move", &TMain::sbMove, 0},
                                           ToolCase{"BrushSelection", &TMain::sbBrush, 0}),
                         CaseName());

struct PaintCase
{
    std::string Name;
    TPaintBox* TMain::*Box;
    TRect Clip;
    bool Inside;
    SmallInt Brush;
};

class Paint : public NoAllocation, public ::testing::WithParamInterface<PaintCase>
{
};

TEST_P(Paint, AllocatesNothing)
{
    TMain& main = Prepared();
    main.CursorInside = GetParam().Inside;
    main.BrushWidth = main.BrushHeight = GetParam().Brush;
    main.CursorX = main.CursorY = 7;
    TPaintBox& box = *(main.*GetParam().Box);
    main.Tiles[main.CurTile].fill(3);
    box.PaintClipped(GetParam().Clip);
    const QImage before = box.Image().copy();
    main.Tiles[main.CurTile] = TTile{};
    EXPECT_EQ(AllocationsOf([&] { box.PaintClipped(GetParam().Clip); }), 0);
    // The counted paint did draw: the cleared tile shows.
    EXPECT_NE(box.Image(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, Paint,
    ::testing::Values(PaintCase{"WholeCanvas", &TMain::pbTile, {0, 0, 128, 128}, false, 0},
                      PaintCase{"CursorCell", &TMain::pbTile, {56, 56, 64, 64}, true, 0},
                      PaintCase{"BrushFootprint", &TMain::pbTile, {0, 0, 128, 128}, true, 16},
                      PaintCase{"WholeSheet", &TMain::pbAll, {0, 0, 256, 128}, false, 0},
                      PaintCase{"SheetSquare", &TMain::pbAll, {0, 0, 16, 16}, false, 0},
                      PaintCase{"Preview", &TMain::pbPreview, {0, 0, 32, 32}, false, 0}),
    CaseName());

TEST_F(NoAllocation, WholeTileCommandsAndNumberKeysAllocateNothing)
{
    TMain& main = Prepared();
    using Handler = void (TMain::*)(TObject*);
    const Handler commands[] = {&TMain::mTileFlipHorizontal1Click, &TMain::mTileFlipVertical1Click,
                                &TMain::mTileInvertClick,          &TMain::mTileChangeClick,
                                &TMain::mTileOffsetClick,          &TMain::mTileRotateClick,
                                &TMain::mTileRandomizeClick};
    for (Handler command : commands) {
        Scramble(main.Tiles[main.CurTile]);
        const TTile before = main.Tiles[main.CurTile];
        EXPECT_EQ(AllocationsOf([&] { (main.*command)(&main); }), 0);
        EXPECT_NE(main.Tiles[main.CurTile], before);
    }
    for (char key : {'8', '2', '4', '6', '5', '0'}) {
        Scramble(main.Tiles[main.CurTile]);
        const TTile before = main.Tiles[main.CurTile];
        EXPECT_EQ(AllocationsOf([&] { main.FormKeyPress(&main, key); }), 0) << key;
        EXPECT_NE(main.Tiles[main.CurTile], before) << key;
    }
}

// The counter itself must see an allocation, or every zero above would mean nothing.
TEST_F(NoAllocation, CounterSeesAnAllocation)
{
    EXPECT_GE(AllocationsOf([] {
                  void* volatile p = std::malloc(24);
                  std::free(p);
              }),
              1);
    EXPECT_GE(AllocationsOf([] {
                  int* volatile p = new int(3);
                  delete p;
              }),
              1);
    EXPECT_GE(AllocationsOf([] { QString text = QString::number(123456); }), 1);
}

} // namespace
