// Repaints in two passes, so that what is new on the screen never waits for what is repainted.
//
// Qt's X11 backing store sends pixels through shared memory; before it paints over an area it
// sent since its last round trip to the server, it waits for one, so that the server is done
// reading. A pointer move repaints the cell it leaves and the position label, both sent on the
// move before: every move would wait. Areas that would wait are held back and marked once the
// rest of the frame is on the screen; the server has read them by then, so the first pass never
// waits and the second waits once. Every area marked is painted, only in a later pass.
//
// Only the part of an area that was sent waits; the rest of it goes now. An area repainted around
// the pointer on every move (a brush's footprint) overlaps the one before it nearly whole, so
// what was sent may cover all of the pointer's surroundings. Then, once the event loop is idle,
// one pixel of it far from the pointer is repainted as it is: the backing store waits there,
// while nothing is asked of the program, and afterwards only that pixel counts as sent.
//
// A footprint reaches past the paint box under the pointer into the rest of the window, which it
// repaints as it is. That part waits for the next pass, so the first pass paints one box only.
//
// A label that a pointer event gives a new caption lies off the box too: the caption waits for
// the next pass. The first time a label shows a caption it makes a picture of it, laying the text
// out, which is slow: while the passes are on, that waits until the caption is on the screen.
//
// Words used below. A pass: one paint of the window, for one update request. To mark an area: to
// ask Qt to repaint it in the coming pass. Sent: painted by a pass since the backing store last
// waited, so that painting over it would wait. Held: kept back, to be marked as soon as the coming
// pass is on the screen. The labels reach the passes through THeldCaption alone.
//
// What each choice is worth, from the latency benchmark (python3 bench/latency/run.py
// build/bench-release 5 --only editor-brush --only editor-paint --only reference-drag): the
// editor's median as a multiple of the reference's, interleaved with it in one run, with the
// choice and without it (the choices listed above it made in both, those below it in neither):
// - Holding only the part of an area that was sent, and repainting a far pixel while idle.
//   Holding a whole area as soon as any of it was sent holds every footprint of a 16 x 16 brush,
//   so the frame has no first pass. Brush drag warm 1.52x to 1.74x with, 2.11x to 2.30x without;
//   first 1.53x to 2.22x with, 2.71x to 3.26x without; Paint drag warm 1.00x to 1.19x either way
//   (three runs each).
// - Holding what a pointer event marks off the paint box: a brush's footprint reaches over the
//   bevel, the labels and the buttons beside the canvas, each a widget for Qt to paint in the
//   first pass. Brush drag warm 1.16x to 1.25x with, 1.50x to 1.63x without; first 1.44x to 1.64x
//   with, 1.73x to 1.88x without; Paint drag warm 1.03x to 1.10x either way.
// - Holding the position label's new caption, and putting off its first picture: brush drag
//   first 1.13x with (1.04x to 1.25x), 1.60x without (1.38x to 1.71x), medians of six runs; warm
//   1.24x to 1.28x either way, within noise. Holding the caption alone, without putting off its
//   picture, leaves the first at 1.51x.
#pragma once

#include "toolkit/Types.h"

#include <array>
#include <functional>
#include <memory>

class QWidget;

// A caption the passes may hold for their next pass, or whose picture they may put off: the label
// gives itself to them through this, so that the passes know no control.
class THeldCaption
{
public:
    // Where the caption shows, in client coordinates.
    virtual TRect CaptionRect() const = 0;
    // Shows the caption that waited for its pass.
    virtual void ShowHeldCaption() = 0;
    // Makes the picture of the caption shown, which the passes put off.
    virtual void MakeCaptionPicture() = 0;

protected:
    ~THeldCaption() = default;
};

// A few rectangles in a fixed array, so that keeping them never allocates.
class TRectSet
{
public:
    static constexpr int Capacity = 16;

    bool Intersects(const TRect& r) const;
    bool Intersects(const TRectSet& other) const;
    // Adds `r`, unless a rectangle of the set covers it; drops those it covers. False when the
    // set is full.
    bool Add(const TRect& r);
    // Adds `r`; a full set becomes one rectangle covering all it held and `r`.
    void AddCovering(const TRect& r);
    void Clear() { count = 0; }
    bool Empty() const { return count == 0; }
    const TRect* begin() const { return rects.data(); }
    const TRect* end() const { return rects.data() + count; }

private:
    std::array<TRect, Capacity> rects{};
    int count = 0;
};

// A few captions in a fixed array, each at most once.
class TCaptionList
{
public:
    static constexpr int Capacity = 4;

    bool Has(const THeldCaption* caption) const;
    bool Full() const { return count == Capacity; }
    // False when the list is full.
    bool Add(THeldCaption* caption);
    // Empties the list, giving what it held.
    TCaptionList Take();
    THeldCaption* const* begin() const { return captions.data(); }
    THeldCaption* const* end() const { return captions.data() + count; }

private:
    std::array<THeldCaption*, Capacity> captions{};
    int count = 0;
};

class TRepaintPasses
{
public:
    // `markOnForm` marks a client rectangle for the coming pass, as the form marks it; `client` is
    // the client area, in its own coordinates.
    TRepaintPasses(QWidget& window, const TRect& client,
                   std::function<void(const TRect&)> markOnForm);
    ~TRepaintPasses();

    // On by default where it helps: the X11 backend sending through shared memory.
    void SetEnabled(bool value);
    bool Enabled() const { return enabled; }

    // Marks a client rectangle for the coming pass, or holds the parts of it that would make that
    // pass wait for the next one.
    void MarkNowOrNextPass(const TRect& clientRect);
    // Tells of an area marked by other means (a whole control), which the coming pass paints: it
    // counts as sent once that pass is painted.
    void CountInComingPass(const TRect& clientRect);
    // From here to EndPointerInput the program handles a pointer event of the paint box `box` at
    // `clientPoint`, both in client coordinates. What the event marks off that box only repaints
    // the box's neighbours as they already show: it waits for the next pass.
    void BeginPointerInput(const TRect& box, TPoint clientPoint);
    void EndPointerInput() { pointerInput = false; }
    // True when a new caption waits for the next pass: then its ShowHeldCaption is called when
    // that pass comes. False: the caller shows it now (and it is noted).
    bool HoldsCaption(THeldCaption& caption);
    // True when the picture of the caption shown now is put off until the pass that paints the
    // caption is on the screen: then its MakeCaptionPicture is called.
    bool DefersPicture(THeldCaption& caption);

private:
    struct Watcher;
    // Run as a pass begins: what it paints is what the backing store will wait for next.
    void CountComingPassAsSent();
    // Marks what was held, and shows the held captions; false when nothing was held.
    bool MarkHeldAreas();
    void MakeDeferredPictures();
    // The event loop is about to wait: held areas with no pass to follow go now.
    void Idle();
    // Marks on the form, and counts the area in the coming pass.
    void MarkForComingPass(const TRect& clientRect);
    // Holds an area for the next pass, or marks it now when no more can be held.
    void HoldForNextPass(const TRect& clientRect);
    // Marks the pieces of `area` off what was sent now and holds the rest.
    void MarkUnsentHoldSent(const TRect& area);
    // Repaints one pixel of the last pass far from the pointer, when what was sent lies on the
    // pointer's box close around the pointer: the backing store waits for the server there, while
    // the program is idle, and afterwards only that pixel counts as sent.
    void RepaintFarPixelWhileIdle();

    const TRect client;
    std::function<void(const TRect&)> markOnForm;
    std::unique_ptr<Watcher> watcher;
    bool enabled = false;
    bool releasing = false;
    int idleTurns = 0; // turns of the event loop with areas held and no pass
    TRectSet coming;   // marked for the pass to come
    TRectSet sent;     // sent since the backing store last waited, as far as we can tell
    TRectSet held;     // waits for the next pass
    TRectSet lastPass; // what the last pass painted, from the state as it still is
    bool nothingMarkedSinceFarPixel = true;
    TRect pointerBox{}; // the paint box of the last pointer event, and where the pointer was
    TPoint pointer{};
    bool pointerInput = false;
    TCaptionList heldCaptions;
    TCaptionList picturesPutOff;
};
