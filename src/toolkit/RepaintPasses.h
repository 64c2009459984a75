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
    // `markNow` marks a client rectangle for the coming pass, as the form marks it; `client` is
    // the client area, in its own coordinates.
    TRepaintPasses(QWidget& window, const TRect& client, std::function<void(const TRect&)> markNow);
    ~TRepaintPasses();

    // On by default where it helps: the X11 backend sending through shared memory.
    void SetEnabled(bool value);
    bool Enabled() const { return enabled; }

    // Marks a client rectangle now, or holds it back for the next pass.
    void Mark(const TRect& clientRect);
    // Tells of an area marked by other means (a whole control), which the coming pass paints.
    void Note(const TRect& clientRect);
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
    void FramePainting();
    // Marks what was held; false when nothing was.
    bool ReleaseHeld();
    void MakeDeferredPictures();
    void Idle();
    void MarkNow(const TRect& clientRect);
    // Holds an area for the next pass, or marks it now when no more can be held.
    void Hold(const TRect& clientRect);
    // Marks the pieces of `area` off what was sent now and holds the rest.
    void MarkOrHold(const TRect& area);
    // Repaints one pixel of the last pass far from the pointer, when what was sent lies on the
    // pointer's box close around the pointer.
    void Settle();

    const TRect client;
    std::function<void(const TRect&)> markNow;
    std::unique_ptr<Watcher> watcher;
    bool enabled = false;
    bool releasing = false;
    int idleTurns = 0; // turns of the event loop with areas held and no pass
    TRectSet coming;   // marked for the pass to come
    TRectSet sent;     // sent since the backing store last waited, as far as we can tell
    TRectSet held;
    TRectSet lastPass;   // what the last pass painted, from the state as it still is
    bool settled = true; // nothing was marked since the pass that settled
    TRect pointerBox{};  // the paint box of the last pointer event, and where the pointer was
    TPoint pointer{};
    bool pointerInput = false;
    TCaptionList heldCaptions;
    TCaptionList picturesPutOff;
};
