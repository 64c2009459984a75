// TRepaintPasses: which marked areas wait for the next pass, and when that pass comes.
#include "toolkit/RepaintPasses.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace {

bool Overlap(const TRect& a, const TRect& b)
{
    return !Intersect(a, b).IsEmpty();
}

bool Contains(const TRect& outer, const TRect& inner)
{
    return outer.Left <= inner.Left && outer.Top <= inner.Top && outer.Right >= inner.Right &&
           outer.Bottom >= inner.Bottom;
}

TRect Covering(const TRect& a, const TRect& b)
{
    return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                 std::max(a.Bottom, b.Bottom)};
}

// Writes `r` less `cut` as at most four rectangles to `out`; returns how many.
int Subtract(const TRect& r, const TRect& cut, TRect* out)
{
    const TRect c = Intersect(r, cut);
    if (c.IsEmpty()) {
        out[0] = r;
        return 1;
    }
    int n = 0;
    if (c.Top > r.Top)
        out[n++] = TRect{r.Left, r.Top, r.Right, c.Top};
    if (c.Bottom < r.Bottom)
        out[n++] = TRect{r.Left, c.Bottom, r.Right, r.Bottom};
    if (c.Left > r.Left)
        out[n++] = TRect{r.Left, c.Top, c.Left, c.Bottom};
    if (c.Right < r.Right)
        out[n++] = TRect{c.Right, c.Top, r.Right, c.Bottom};
    return n;
}

// How far around the pointer the next pointer move surely repaints: what was sent there makes it
// wait, so the pixel repainted while idle lies outside it.
constexpr int PointerReach = 8;

int DistanceFrom(TPoint p, int x, int y)
{
    return std::abs(x - p.X) + std::abs(y - p.Y);
}

} // namespace

bool TRectSet::Intersects(const TRect& r) const
{
    return std::any_of(begin(), end(), [&](const TRect& own) { return Overlap(own, r); });
}

bool TRectSet::Intersects(const TRectSet& other) const
{
    return std::any_of(other.begin(), other.end(), [&](const TRect& r) { return Intersects(r); });
}

bool TRectSet::Add(const TRect& r)
{
    if (std::any_of(begin(), end(), [&](const TRect& own) { return Contains(own, r); }))
        return true;
    // The rectangles that `r` covers go: the set stays as small as its area allows.
    count = static_cast<int>(std::remove_if(rects.begin(), rects.begin() + count,
                                            [&](const TRect& own) { return Contains(r, own); }) -
                             rects.begin());
    if (count == Capacity)
        return false;
    rects[static_cast<std::size_t>(count++)] = r;
    return true;
}

void TRectSet::AddCovering(const TRect& r)
{
    if (r.IsEmpty() || Add(r))
        return;
    TRect all = r;
    for (const TRect& own : *this)
        all = Covering(all, own);
    count = 1;
    rects[0] = all;
}

bool TCaptionList::Has(const THeldCaption* caption) const
{
    return std::find(begin(), end(), caption) != end();
}

bool TCaptionList::Add(THeldCaption* caption)
{
    if (Full())
        return false;
    captions[static_cast<std::size_t>(count++)] = caption;
    return true;
}

TCaptionList TCaptionList::Take()
{
    TCaptionList all = *this;
    count = 0;
    return all;
}

// Sees each pass begin on the window, and the event loop about to wait.
struct TRepaintPasses::Watcher : QObject
{
    Watcher(TRepaintPasses& passes, QWidget& window) : passes(passes), window(window)
    {
        window.installEventFilter(this);
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                [this] { this->passes.Idle(); });
    }

    // The pass runs here, so that the held areas can be marked right after it is flushed and
    // painted as the next pass at once.
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (target != &window || event->type() != QEvent::UpdateRequest || !passes.enabled ||
            passes.releasing)
            return false;
        passes.CountComingPassAsSent();
        static_cast<QObject&>(window).event(event);
        if (passes.MarkHeldAreas())
            QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
        passes.MakeDeferredPictures();
        return true;
    }

    TRepaintPasses& passes;
    QWidget& window;
};

TRepaintPasses::TRepaintPasses(QWidget& window, const TRect& client,
                               std::function<void(const TRect&)> markOnForm)
    : client(client), markOnForm(std::move(markOnForm)),
      watcher(std::make_unique<Watcher>(*this, window))
{
    enabled = QGuiApplication::platformName() == QLatin1String("xcb") &&
              !qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM");
}

TRepaintPasses::~TRepaintPasses() = default;

void TRepaintPasses::SetEnabled(bool value)
{
    if (!value) {
        MarkHeldAreas();
        MakeDeferredPictures();
    }
    enabled = value;
    coming.Clear();
    sent.Clear();
    lastPass.Clear();
    nothingMarkedSinceFarPixel = true;
}

void TRepaintPasses::MarkNowOrNextPass(const TRect& clientRect)
{
    nothingMarkedSinceFarPixel = false;
    if (!enabled) {
        markOnForm(clientRect);
        return;
    }
    // Marked by a pointer event, the part off the pointer's box waits whole.
    const TRect onBox = pointerInput ? Intersect(clientRect, pointerBox) : clientRect;
    if (onBox != clientRect) {
        std::array<TRect, 4> offBox{};
        const int count = Subtract(clientRect, pointerBox, offBox.data());
        for (int i = 0; i < count; ++i)
            HoldForNextPass(offBox[static_cast<std::size_t>(i)]);
    }
    if (!onBox.IsEmpty())
        MarkUnsentHoldSent(onBox);
}

void TRepaintPasses::CountInComingPass(const TRect& clientRect)
{
    nothingMarkedSinceFarPixel = false;
    if (enabled)
        coming.AddCovering(clientRect);
}

void TRepaintPasses::BeginPointerInput(const TRect& box, TPoint clientPoint)
{
    pointerBox = box;
    pointer = clientPoint;
    pointerInput = true;
}

void TRepaintPasses::MarkForComingPass(const TRect& clientRect)
{
    markOnForm(clientRect);
    coming.AddCovering(clientRect);
}

void TRepaintPasses::HoldForNextPass(const TRect& clientRect)
{
    if (!held.Add(clientRect))
        MarkForComingPass(clientRect);
}

// The pieces of `area` off every sent rectangle go now; its part on each waits.
void TRepaintPasses::MarkUnsentHoldSent(const TRect& area)
{
    constexpr int Room = TRectSet::Capacity;
    std::array<TRect, Room> pieces{area}, rest{};
    int count = 1;
    for (const TRect& s : sent) {
        if (!Overlap(s, area))
            continue;
        int n = 0;
        for (int i = 0; i < count; ++i) {
            // Too many pieces: the whole area waits.
            if (n + 4 > Room) {
                HoldForNextPass(area);
                return;
            }
            n += Subtract(pieces[static_cast<std::size_t>(i)], s, rest.data() + n);
        }
        pieces = rest;
        count = n;
        HoldForNextPass(Intersect(area, s));
    }
    for (int i = 0; i < count; ++i)
        MarkForComingPass(pieces[static_cast<std::size_t>(i)]);
}

bool TRepaintPasses::HoldsCaption(THeldCaption& caption)
{
    nothingMarkedSinceFarPixel = false;
    if (heldCaptions.Has(&caption))
        return true;
    const TRect clientRect = caption.CaptionRect();
    const bool offThePointer = pointerInput && !Overlap(clientRect, pointerBox);
    if (!enabled || !(offThePointer || sent.Intersects(clientRect)) || heldCaptions.Full() ||
        !held.Add(clientRect)) {
        CountInComingPass(clientRect);
        return false;
    }
    heldCaptions.Add(&caption);
    return true;
}

bool TRepaintPasses::DefersPicture(THeldCaption& caption)
{
    return picturesPutOff.Has(&caption) || (enabled && picturesPutOff.Add(&caption));
}

void TRepaintPasses::MakeDeferredPictures()
{
    for (THeldCaption* caption : picturesPutOff.Take())
        caption->MakeCaptionPicture();
}

// Qt sends what it paints now and waits before painting over any of it again, unless it
// already waited since it last sent: then only this pass counts.
void TRepaintPasses::CountComingPassAsSent()
{
    if (coming.Intersects(sent))
        sent.Clear();
    for (const TRect& r : coming)
        sent.AddCovering(r);
    lastPass = coming;
    coming.Clear();
    idleTurns = 0;
}

bool TRepaintPasses::MarkHeldAreas()
{
    if (held.Empty())
        return false;
    releasing = true;
    const TRectSet areas = held;
    const TCaptionList captions = heldCaptions.Take();
    held.Clear();
    // A held caption's rectangle is among the areas: the caption marks it itself when shown.
    for (const TRect& r : areas) {
        const bool isCaption =
            std::any_of(captions.begin(), captions.end(),
                        [&](const THeldCaption* c) { return c->CaptionRect() == r; });
        if (!isCaption)
            markOnForm(r);
        CountInComingPass(r);
    }
    for (THeldCaption* caption : captions)
        caption->ShowHeldCaption();
    releasing = false;
    return true;
}

// A frame whose every area was held has no pass to follow: its areas go now, before the loop
// waits. Otherwise the pass to come releases them, unless none came in a turn of the loop.
void TRepaintPasses::Idle()
{
    if (held.Empty()) {
        // With no pass to come, a picture put off is made now.
        if (coming.Empty())
            MakeDeferredPictures();
        RepaintFarPixelWhileIdle();
        return;
    }
    if (coming.Empty() || !watcher->window.isVisible() || ++idleTurns > 1)
        MarkHeldAreas();
}

// The pixel repainted is one the last pass painted from the state as it still is, so it shows
// what it showed; and lying far from the pointer, it leaves the next move's surroundings unsent.
void TRepaintPasses::RepaintFarPixelWhileIdle()
{
    const TRect reach{pointer.X - PointerReach, pointer.Y - PointerReach,
                      pointer.X + PointerReach + 1, pointer.Y + PointerReach + 1};
    if (!enabled || nothingMarkedSinceFarPixel || !coming.Empty() ||
        !sent.Intersects(Intersect(reach, pointerBox)) || !watcher->window.isVisible())
        return;
    nothingMarkedSinceFarPixel = true;
    TRect farthest{};
    int distance = 0;
    for (const TRect& painted : lastPass) {
        const TRect r = Intersect(painted, client);
        if (r.IsEmpty())
            continue;
        for (const int x : {r.Left, r.Right - 1})
            for (const int y : {r.Top, r.Bottom - 1}) {
                const TRect pixel{x, y, x + 1, y + 1};
                const int d = DistanceFrom(pointer, x, y);
                if (d > distance && !Overlap(pixel, reach)) {
                    distance = d;
                    farthest = pixel;
                }
            }
    }
    if (!farthest.IsEmpty())
        MarkForComingPass(farthest);
}
