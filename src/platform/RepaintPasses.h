// Repaints in two passes, so that what is new on the screen never waits for what is repainted.
//
// Qt's X11 backing store sends pixels through shared memory; before it paints over an area it
// sent since its last round trip to the server, it waits for one, so that the server is done
// reading. A pointer move repaints the cell it leaves and the position label, both sent on the
// move before: every move would wait. Areas that would wait are held back and marked once the
// rest of the frame is on the screen; the server has read them by then, so the first pass never
// waits and the second waits once. Every area marked is painted, only in a later pass.
#pragma once

#include "platform/Types.h"

#include <array>
#include <functional>
#include <memory>

class QWidget;
class TLabel;

// A few rectangles in a fixed array, so that keeping them never allocates.
class TRectSet
{
public:
    static constexpr int Capacity = 16;

    bool Intersects(const TRect& r) const;
    bool Intersects(const TRectSet& other) const;
    // False when the set is full.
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

class TRepaintPasses
{
public:
    // `markNow` marks a client rectangle for the coming pass, as the form marks it.
    TRepaintPasses(QWidget& window, std::function<void(const TRect&)> markNow);
    ~TRepaintPasses();

    // On by default where it helps: the X11 backend sending through shared memory.
    void SetEnabled(bool value);
    bool Enabled() const { return enabled; }

    // Marks a client rectangle now, or holds it back for the next pass.
    void Mark(const TRect& clientRect);
    // Tells of an area marked by other means (a whole control), which the coming pass paints.
    void Note(const TRect& clientRect);
    // True when the label's new caption waits for the next pass: then its ShowHeldCaption is
    // called when that pass comes. False: the caller shows it now (and it is noted).
    bool HoldsCaption(TLabel& label, const TRect& clientRect);

private:
    struct Watcher;
    void FramePainting();
    // Marks what was held; false when nothing was.
    bool ReleaseHeld();
    void Idle();

    std::function<void(const TRect&)> markNow;
    std::unique_ptr<Watcher> watcher;
    bool enabled = false;
    bool releasing = false;
    int idleTurns = 0; // turns of the event loop with areas held and no pass
    TRectSet coming;   // marked for the pass to come
    TRectSet sent;     // sent since the backing store last waited, as far as we can tell
    TRectSet held;
    std::array<TLabel*, 4> heldLabels{};
    int heldLabelCount = 0;
};
