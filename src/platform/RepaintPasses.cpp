// TRepaintPasses: which marked areas wait for the next pass, and when that pass comes.
#include "platform/RepaintPasses.h"

#include "platform/Controls.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <algorithm>

namespace {

bool Overlap(const TRect& a, const TRect& b)
{
    return !Intersect(a, b).IsEmpty();
}

TRect Covering(const TRect& a, const TRect& b)
{
    return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                 std::max(a.Bottom, b.Bottom)};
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
        passes.FramePainting();
        static_cast<QObject&>(window).event(event);
        if (passes.ReleaseHeld())
            QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
        return true;
    }

    TRepaintPasses& passes;
    QWidget& window;
};

TRepaintPasses::TRepaintPasses(QWidget& window, std::function<void(const TRect&)> markNow)
    : markNow(std::move(markNow)), watcher(std::make_unique<Watcher>(*this, window))
{
    enabled = QGuiApplication::platformName() == QLatin1String("xcb") &&
              !qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM");
}

TRepaintPasses::~TRepaintPasses() = default;

void TRepaintPasses::SetEnabled(bool value)
{
    if (!value)
        ReleaseHeld();
    enabled = value;
    coming.Clear();
    sent.Clear();
}

void TRepaintPasses::Mark(const TRect& clientRect)
{
    if (enabled && sent.Intersects(clientRect) && held.Add(clientRect))
        return;
    markNow(clientRect);
    Note(clientRect);
}

void TRepaintPasses::Note(const TRect& clientRect)
{
    if (enabled)
        coming.AddCovering(clientRect);
}

bool TRepaintPasses::HoldsCaption(TLabel& label, const TRect& clientRect)
{
    const auto labels = heldLabels.begin(), last = labels + heldLabelCount;
    if (std::find(labels, last, &label) != last)
        return true;
    if (!enabled || !sent.Intersects(clientRect) || heldLabelCount == std::ssize(heldLabels) ||
        !held.Add(clientRect)) {
        Note(clientRect);
        return false;
    }
    heldLabels[static_cast<std::size_t>(heldLabelCount++)] = &label;
    return true;
}

// Qt sends what it paints now and waits before painting over any of it again, unless it
// already waited since it last sent: then only this pass counts.
void TRepaintPasses::FramePainting()
{
    if (coming.Intersects(sent))
        sent.Clear();
    for (const TRect& r : coming)
        sent.AddCovering(r);
    coming.Clear();
    idleTurns = 0;
}

bool TRepaintPasses::ReleaseHeld()
{
    if (held.Empty())
        return false;
    releasing = true;
    const TRectSet areas = held;
    const std::array<TLabel*, 4> labels = heldLabels;
    const int labelCount = heldLabelCount;
    held.Clear();
    heldLabelCount = 0;
    // A held label's rectangle is among the areas: its new caption marks it itself.
    for (const TRect& r : areas) {
        const bool isLabel = std::any_of(labels.begin(), labels.begin() + labelCount,
                                         [&](TLabel* l) { return l->BoundsRect() == r; });
        if (!isLabel)
            markNow(r);
        Note(r);
    }
    for (int i = 0; i < labelCount; ++i)
        labels[static_cast<std::size_t>(i)]->ShowHeldCaption();
    releasing = false;
    return true;
}

// A frame whose every area was held has no pass to follow: its areas go now, before the loop
// waits. Otherwise the pass to come releases them, unless none came in a turn of the loop.
void TRepaintPasses::Idle()
{
    if (held.Empty())
        return;
    if (coming.Empty() || !watcher->window.isVisible() || ++idleTurns > 1)
        ReleaseHeld();
}
