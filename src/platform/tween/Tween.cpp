/*
 * Moves values over time and runs sequences of such moves. A new core is adopted by the current
 * manager, and handles hold it weakly, so calls on a finished or killed tween do nothing. Step
 * drives the tweens without a parent, and a sequence drives its children while it renders.
 * Setters, getters and callbacks are game code that may make or kill tweens in the middle of a
 * step. For that reason killed cores are only marked and new ones wait in pending_ until the last
 * BusyScope ends and Tidy sorts the lists.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "platform/Log.h"

namespace tp {
namespace detail {

// A step that reaches its end within this much counts as reaching it (six 1/60 s frames make 0.1 s).
constexpr double kEpsilon = 1e-5;

// Negative, infinite and NaN lengths become 0, so bad input can neither turn a clock back nor
// stall it.
double SanitizeSeconds(double seconds) {
    return std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
}

void Report(TweenManager* manager, const std::string& message) {
    if (manager)
        manager->ReportError(message);
    else
        Log::Error(message);
}

// Runs game code; an exception is caught, logged and reported. Returns false when it threw.
template <typename F>
bool RunGuarded(TweenManager* manager, const char* what, F&& action) {
    // Stopping exceptions here lets the remaining tweens of the step run on. What a failure means
    // is left to the caller: a setter or getter that throws ends its tween, a callback does not.
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        Report(manager, std::string("tween ") + what + " threw: " + e.what());
    } catch (...) {
        Report(manager, std::string("tween ") + what + " threw an unknown exception");
    }
    return false;
}

// The clock and state of one tween. `position` counts from the start of the delay across the
// passes, while `completedLoops` and `passTime` say where in them it is. A manager drives a root;
// a child is driven by its parent.
struct TweenCore {
    virtual ~TweenCore() = default;

    TweenManager* manager = nullptr;
    TweenCore* parent = nullptr;  // the sequence that owns this tween, if any
    Ease ease = kDefaultEase;
    int loops = 1;  // -1 forever
    double delay = 0;
    std::function<void()> onComplete;
    const void* target = nullptr;
    std::weak_ptr<const void> link;
    // An empty weak pointer also reports itself expired, so this flag tells "no link" from "linked
    // object gone".
    bool hasLink = false;
    bool paused = false;
    bool decorative = false;
    // Frames a second it needs at most (decorative only).
    double decorativeRate = std::numeric_limits<double>::infinity();
    bool stepped = false;  // stepped by its manager at least once
    // Final: nothing sets it back, not even a rewind.
    bool killed = false;
    bool started = false;   // start values read
    bool finished = false;  // all passes played (inside a sequence: for the sequence's current pass)
    double position =
        0;  // seconds since the tween was made (inside a sequence: since its slot began), delay included
    long long completedLoops = 0;
    double passTime = 0;  // seconds played of the current pass

    // Seconds of one pass.
    virtual double PassDuration() const = 0;
    virtual bool IsSequence() const { return false; }
    // Reads the start values; called once, when the tween first starts.
    virtual void Begin() {}
    // Shows the state at passTime of the current pass (passEnd: the end of the pass, exactly).
    virtual void Render(double time, bool passEnd) = 0;
    // Gets ready to play the pass again (a sequence rewinds what it holds).
    virtual void RewindPass() {}
    virtual bool AnyLinkExpired() const { return LinkExpired(); }
    virtual bool Animates(const void* what) const { return target == what; }

    bool LinkExpired() const { return hasLink && link.expired(); }

    // A child counts as dead once a sequence above it is killed, although its own flag may still
    // be unset.
    bool Dead() const {
        for (const TweenCore* c = this; c; c = c->parent) {
            if (c->killed) return true;
        }
        return false;
    }

    bool PausedInChain() const {
        for (const TweenCore* c = this; c; c = c->parent) {
            if (c->paused) return true;
        }
        return false;
    }

    TweenCore* Root() {
        TweenCore* c = this;
        while (c->parent) c = c->parent;
        return c;
    }

    // Passes to play; inside a sequence "forever" plays once.
    long long TotalLoops() const {
        if (loops < 0) return parent ? 1 : -1;
        return std::max(loops, 1);
    }

    // Seconds this tween takes inside a sequence: delay and every pass.
    double Span() const {
        // A delay of 0.5 and three passes of 2 seconds take 6.5 seconds; an endless child is
        // counted as one pass.
        const long long n = loops < 0 ? 1 : std::max(loops, 1);
        return delay + PassDuration() * static_cast<double>(n);
    }

    // Back to the start of its slot, keeping the start values already read.
    void Rewind() {
        // `started` stays set, so Begin does not run again and a repeated sequence plays from the
        // same start values.
        position = 0;
        completedLoops = 0;
        finished = false;
        passTime = 0;
        RewindPass();
    }

    // Moves to newPosition (never backwards) and shows the state there, running the callbacks crossed.
    void Drive(double newPosition) {
        if (finished || Dead()) return;
        position = newPosition;
        // Still waiting: start values are not read before the delay is over, so changes made
        // meanwhile are picked up.
        if (position + kEpsilon < delay) return;
        if (!started) {
            // Set before Begin, so game code run by the getter already finds the tween started and
            // cannot add steps to it.
            started = true;
            Begin();
            if (Dead()) return;
        }
        const double t = position - delay;
        const long long total = TotalLoops();
        // One large step may cross several passes. With a pass of 1, three loops and t = 2.5, two
        // pass ends are shown, then the third pass is shown at 0.5.
        while (true) {
            const double pass = PassDuration();
            const double local = t - static_cast<double>(completedLoops) * pass;
            if (local + kEpsilon < pass) {
                // A pass may end up to kEpsilon early, which leaves the next one slightly below 0:
                // t = 0.999995 ends a pass of 1 and gives -0.000005 here.
                passTime = std::max(local, 0.0);
                Render(passTime, false);
                return;
            }
            passTime = pass;
            Render(pass, true);
            // The setter or a callback may have killed the tween; then no further pass or
            // completion may run.
            if (Dead()) return;
            ++completedLoops;
            if (total >= 0 && completedLoops >= total) {
                Finish();
                return;
            }
            // The pass end has been shown, so a sequence can now reset its children for the next
            // round.
            RewindPass();
            passTime = 0;
            // A pass of no length that repeats forever plays once per step, not endlessly.
            if (pass <= kEpsilon) return;
        }
    }

    void Finish() {
        finished = true;
        // Set before the completion action, so the handle already reads as inactive inside it. A
        // child stays unkilled because its sequence may rewind it.
        if (!parent) killed = true;  // on its own, a finished tween is gone
        if (onComplete) {
            const std::function<void()> action = onComplete;  // the action may replace itself
            RunGuarded(manager, "completion", action);
        }
    }

    // Jumps to the end of the current pass and completes (Kill with complete).
    void CompleteNow() {
        if (finished || Dead()) return;
        // The linked object is gone, so the tween ends without calling the setter or the
        // completion action.
        if (AnyLinkExpired()) {
            killed = true;
            return;
        }
        if (!started) {
            started = true;
            Begin();
            if (Dead()) return;
        }
        // Skips what is left of the delay and any further loops. In a sequence this drives the
        // children to their ends and runs the callbacks still open.
        passTime = PassDuration();
        Render(passTime, true);
        if (Dead()) return;
        Finish();
    }
};

// Has no general body, so a value type without a specialization below does not link.
template <typename T>
T LerpValue(T a, T b, float t);
template <>
float LerpValue(float a, float b, float t) {
    return Lerp(a, b, t);
}
template <>
Vec2 LerpValue(Vec2 a, Vec2 b, float t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)};
}
template <>
Vec3 LerpValue(Vec3 a, Vec3 b, float t) {
    return Lerp(a, b, t);
}
template <>
Color LerpValue(Color a, Color b, float t) {
    return Lerp(a, b, t);
}

// Moves one value from `start` to `end`. The start is read in Begin rather than at creation, so a
// tween later in a sequence begins where the earlier ones left the value.
template <typename T>
struct ValueCore final : TweenCore {
    std::function<T()> getter;
    std::function<void(T)> setter;
    T start{};
    T end{};
    double duration = 0;
    bool shortestAngle = false;

    double PassDuration() const override { return duration; }

    void Begin() override {
        // Without a getter the start equals the end, and the setter receives the end value
        // throughout.
        start = end;
        if (getter && !RunGuarded(manager, "start value", [this] { start = getter(); })) {
            killed = true;
            return;
        }
        // Only floats can be angles; the compile-time test keeps the angle call out of the vector
        // and color versions.
        if constexpr (std::is_same_v<T, float>) {
            // Replaces the end with an equal angle near the start: from 350 to 10 becomes 350 to
            // 370.
            if (shortestAngle) end = ShortestAngleTarget(start, end);
        }
    }

    void Render(double time, bool passEnd) override {
        // With no setter the tween still runs as a plain timer and completes.
        if (!setter) return;
        T value = end;
        // The end of a pass uses `end` itself, free of rounding, and the length test avoids a
        // division by zero.
        if (!passEnd && duration > 0) {
            value = LerpValue(start, end, EaseValue(ease, static_cast<float>(time / duration)));
        }
        // A setter that throws kills its tween, so the same error does not return each frame.
        if (!RunGuarded(manager, "setter", [this, &value] { setter(value); })) killed = true;
    }
};

// Plays tweens and callbacks on one shared clock. It owns its children, while they point back to
// it with plain pointers.
struct SequenceCore final : TweenCore {
    struct Item {
        double at = 0;
        std::shared_ptr<TweenCore> tween;  // a tween, or
        std::function<void()> callback;    // a callback
        bool done = false;                 // handled in this pass
    };
    std::vector<Item> items;  // by start time; equal times keep the order they were added in
    double duration = 0;
    // Where the latest tween was placed, for Join. Intervals and callbacks leave it alone.
    double lastInsert = 0;

    SequenceCore() { ease = Ease::Linear; }

    ~SequenceCore() override {
        for (Item& item : items) {
            if (item.tween) {
                // Something else may still hold the child, so its pointer to this dying sequence
                // must be cleared.
                item.tween->parent = nullptr;
                item.tween->killed = true;
            }
        }
    }

    double PassDuration() const override { return duration; }
    bool IsSequence() const override { return true; }

    void Add(double at, std::shared_ptr<TweenCore> tween, std::function<void()> callback) {
        Item item;
        item.at = at;
        item.tween = std::move(tween);
        item.callback = std::move(callback);
        // upper_bound finds the place after items of equal time, which keeps the order of adding.
        auto where = std::upper_bound(items.begin(), items.end(), at,
                                      [](double value, const Item& other) { return value < other.at; });
        // The child's length is measured now, so its delay and loops should be set before it is
        // added.
        const double end = at + (item.tween ? item.tween->Span() : 0.0);
        items.insert(where, std::move(item));
        duration = std::max(duration, end);
    }

    // Steps cannot be added once the sequence runs: the items are read by index while callbacks run.
    void Render(double time, bool passEnd) override {
        for (size_t i = 0; i < items.size(); ++i) {
            Item& item = items[i];
            if (item.done) continue;
            // Items are sorted by time, so the first one not yet due ends the scan. At the end of
            // a pass everything is due.
            if (!passEnd && time + kEpsilon < item.at) break;
            if (item.tween) {
                TweenCore& child = *item.tween;
                // A child killed on its own is skipped, and the rest of the sequence plays on.
                if (child.killed) {
                    item.done = true;
                    continue;
                }
                if (child.AnyLinkExpired()) {
                    Root()->killed = true;  // its object is gone: the whole sequence stops, silently
                    return;
                }
                // At sequence time 1.5 a child placed at 1 is driven to 0.5. At the pass end it
                // goes to its full span, so it finishes whatever the rounding.
                child.Drive(passEnd ? child.Span() : time - item.at);
                if (Dead()) return;
                if (child.finished || child.killed) item.done = true;
            } else {
                // Marked before the call: if the callback kills the sequence with completion, the
                // items are walked again and this one must not run twice.
                item.done = true;
                if (item.callback) RunGuarded(manager, "callback", item.callback);
                if (Dead()) return;
            }
        }
    }

    void RewindPass() override {
        for (Item& item : items) {
            item.done = false;
            if (item.tween) item.tween->Rewind();
        }
    }

    bool AnyLinkExpired() const override {
        if (LinkExpired()) return true;
        for (const Item& item : items) {
            // Killed children no longer matter, so their lost objects do not stop the sequence.
            if (item.tween && !item.tween->killed && item.tween->AnyLinkExpired()) return true;
        }
        return false;
    }

    // A sequence also answers for its living children, so KillTarget on an object one of them
    // animates ends the whole sequence.
    bool Animates(const void* what) const override {
        if (target == what) return true;
        for (const Item& item : items) {
            if (item.tween && !item.tween->killed && item.tween->Animates(what)) return true;
        }
        return false;
    }
};

struct Access {
    static Tween MakeTween(const std::shared_ptr<TweenCore>& core) { return Tween(core); }
    static tp::Sequence MakeSequence(const std::shared_ptr<TweenCore>& core) { return tp::Sequence(core); }
};

// Marks the manager busy while game code may run; the last one out tidies the lists.
struct BusyScope {
    explicit BusyScope(TweenManager& m) : manager(m) { ++manager.busy_; }
    ~BusyScope() {
        // Scopes nest, for example when a callback kills a tween during Step; only the outermost
        // one tidies.
        if (--manager.busy_ == 0) manager.Tidy();
    }
    // A copy would lower the count a second time.
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    TweenManager& manager;
};

}  // namespace detail

using detail::TweenCore;

// ---- Tween handle ----

std::shared_ptr<TweenCore> Tween::Lock() const {
    std::shared_ptr<TweenCore> core = core_.lock();
    // A killed core can stay in memory until the next Tidy; the handle treats it as gone at once.
    if (!core || core->Dead()) return nullptr;
    return core;
}

Tween& Tween::SetEase(Ease ease) {
    // Ignored for sequences, whose children keep their own curves.
    if (auto core = Lock(); core && !core->IsSequence()) core->ease = ease;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType) {
    // Zero counts as one pass, and any negative number becomes -1, the mark for forever.
    if (auto core = Lock()) core->loops = loops < 0 ? -1 : std::max(loops, 1);
    return *this;
}

Tween& Tween::SetDecorative() {
    if (auto core = Lock()) core->decorative = true;
    return *this;
}

Tween& Tween::SetDecorativeRate(double framesPerSecond) {
    if (auto core = Lock()) {
        core->decorative = true;
        // Zero, negative and NaN rates fail the comparison and mean no limit.
        core->decorativeRate =
            framesPerSecond > 0 ? framesPerSecond : std::numeric_limits<double>::infinity();
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> action) {
    if (auto core = Lock()) core->onComplete = std::move(action);
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto core = Lock()) core->delay = detail::SanitizeSeconds(seconds);
    return *this;
}

Tween& Tween::SetTarget(const void* target) {
    if (auto core = Lock()) core->target = target;
    return *this;
}

Tween& Tween::SetLink(std::weak_ptr<const void> lifetime) {
    if (auto core = Lock()) {
        // An empty pointer (no control block at all) removes the link; an expired one kills at the next step.
        const std::weak_ptr<const void> none;
        // Pointers that order neither way share an owner, and only an empty one shares it with
        // `none`. expired() would be true for both cases.
        const bool empty = !lifetime.owner_before(none) && !none.owner_before(lifetime);
        core->hasLink = !empty;
        core->link = std::move(lifetime);
    }
    return *this;
}

void Tween::Pause() {
    if (auto core = Lock()) core->paused = true;
}

void Tween::Play() {
    if (auto core = Lock()) core->paused = false;
}

void Tween::Kill(bool complete) {
    auto core = Lock();
    if (!core) return;
    TweenManager& manager = core->manager ? *core->manager : TweenManager::Current();
    // Holds back tidying while completion code runs; outside a step, the tween is then removed as
    // this function returns.
    detail::BusyScope busy(manager);
    // A tween inside a sequence is only stopped, without a jump to its end.
    if (complete && !core->parent) {
        core->CompleteNow();
    }
    core->killed = true;
}

bool Tween::IsActive() const {
    return Lock() != nullptr;
}

bool Tween::IsPlaying() const {
    auto core = Lock();
    return core && !core->PausedInChain();
}

float Tween::Duration() const {
    auto core = Lock();
    // One pass only, without the delay and without repeats.
    return core ? static_cast<float>(core->PassDuration()) : 0.0f;
}

float Tween::Elapsed() const {
    auto core = Lock();
    return core ? static_cast<float>(core->passTime) : 0.0f;
}

// ---- Sequence ----

std::shared_ptr<detail::SequenceCore> Sequence::LockSequence() const {
    auto core = Lock();
    if (!core || !core->IsSequence()) return nullptr;
    // The cast holds because only SequenceCore answers true to IsSequence.
    return std::static_pointer_cast<detail::SequenceCore>(core);
}

namespace {

// Checks that `child` may go into `sequence`; logs why not.
bool CanAdd(const std::shared_ptr<detail::SequenceCore>& sequence, const std::shared_ptr<TweenCore>& child) {
    if (!sequence) {
        Log::Warning("tween: adding to a sequence that is no longer alive");
        return false;
    }
    if (sequence->started) {
        Log::Warning("tween: a sequence that has started cannot take more steps");
        return false;
    }
    if (!child) {
        Log::Warning("tween: adding a tween that is no longer alive to a sequence");
        return false;
    }
    if (child->parent || child->started) {
        Log::Warning("tween: a tween that has started or is in a sequence cannot be added to a sequence");
        return false;
    }
    // Looks for the child among the sequence and its ancestors. If A holds B, adding A to B would
    // close the parent chain into a ring, and the loops that walk up it would not end.
    for (const TweenCore* c = sequence.get(); c; c = c->parent) {
        if (c == child.get()) {
            Log::Warning("tween: a sequence cannot contain itself");
            return false;
        }
    }
    return true;
}

void AddTween(const std::shared_ptr<detail::SequenceCore>& sequence, std::shared_ptr<TweenCore> child,
              double at) {
    // With a parent set, Step passes over the child and the next Tidy drops it from the manager's
    // list, leaving the sequence as its owner.
    child->parent = sequence.get();
    child->manager = sequence->manager;
    // The child may have spent part of its delay on its own; inside the sequence it starts from
    // zero.
    child->position = 0;
    child->paused = false;
    sequence->lastInsert = at;
    sequence->Add(at, std::move(child), nullptr);
}

}  // namespace

Sequence& Sequence::Append(Tween tween) {
    auto sequence = LockSequence();
    auto child = tween.Lock();
    // Placed at the current end: a 1-second tween added to a 2-second sequence starts at 2 and
    // makes it 3 long.
    if (CanAdd(sequence, child)) AddTween(sequence, std::move(child), sequence->duration);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    auto sequence = LockSequence();
    if (sequence && !sequence->started) {
        // Needs no item: the longer duration shifts what is appended next, or the completion when
        // nothing follows.
        sequence->duration += detail::SanitizeSeconds(seconds);
    } else {
        Log::Warning("tween: interval not added, the sequence has started or is gone");
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> action) {
    auto sequence = LockSequence();
    if (sequence && !sequence->started) {
        // Takes no time. A tween appended next gets the same start time but runs after the
        // callback.
        sequence->Add(sequence->duration, nullptr, std::move(action));
    } else {
        Log::Warning("tween: callback not added, the sequence has started or is gone");
    }
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    auto sequence = LockSequence();
    auto child = tween.Lock();
    // Starts together with the tween added last, and lengthens the sequence only if it ends later.
    if (CanAdd(sequence, child)) AddTween(sequence, std::move(child), sequence->lastInsert);
    return *this;
}

Sequence& Sequence::Insert(float at, Tween tween) {
    auto sequence = LockSequence();
    auto child = tween.Lock();
    // A negative time becomes 0; a time past the end leaves a gap.
    if (CanAdd(sequence, child)) AddTween(sequence, std::move(child), detail::SanitizeSeconds(at));
    return *this;
}

// ---- TweenManager ----

namespace {
TweenManager* gCurrent = nullptr;
}  // namespace

TweenManager::TweenManager() = default;

TweenManager::~TweenManager() {
    // Done first, so closures destroyed below that make tweens do not reach this manager through
    // Current().
    if (gCurrent == this) gCurrent = nullptr;
    ++busy_;  // destructors of game closures must not re-enter the lists being destroyed
    // The cores move to a local list, so closures that call back find the member lists already
    // empty.
    std::vector<std::shared_ptr<TweenCore>> all;
    all.swap(tweens_);
    for (auto& core : pending_) all.push_back(std::move(core));
    pending_.clear();
    // Marked together before the first is destroyed, so a closure that holds another tween's
    // handle finds it dead.
    for (auto& core : all) core->killed = true;
    all.clear();
    tweens_.clear();
    // Dying closures may have queued new tweens here, so the list is cleared a second time.
    pending_.clear();
}

TweenManager& TweenManager::Current() {
    if (gCurrent) return *gCurrent;
    static TweenManager fallback;
    return fallback;
}

void TweenManager::SetCurrent(TweenManager* manager) {
    gCurrent = manager;
}

void TweenManager::Adopt(std::shared_ptr<TweenCore> core) {
    core->manager = this;
    // Growing tweens_ while it is being walked could move its elements, so new tweens wait their
    // turn.
    if (busy_ > 0)
        pending_.push_back(std::move(core));
    else
        tweens_.push_back(std::move(core));
}

void TweenManager::Step(float dt, float firstStepMax) {
    // A nested step would advance the tweens twice in one frame.
    if (stepping_) {
        Log::Warning("tween: Step called from inside a tween callback; ignored");
        return;
    }
    const double delta = detail::SanitizeSeconds(dt);
    // NaN means no limit, and a negative limit becomes 0.
    const double firstMax =
        std::isnan(firstStepMax) ? delta : std::max(0.0, static_cast<double>(firstStepMax));
    detail::BusyScope busy(*this);
    stepping_ = true;
    // tweens_ does not change while busy: new tweens wait in pending_, killed ones are only marked.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        TweenCore& core = *tweens_[i];
        if (core.killed || core.parent || core.paused) continue;
        // Checked before driving, so no setter is called for an object that is gone.
        if (core.AnyLinkExpired()) {
            core.killed = true;
            continue;
        }
        double step = delta;
        // Keeps a long frame from swallowing a new tween's beginning: with dt 0.5 and a limit of
        // 0.1 it moves 0.1, while older tweens move 0.5.
        if (!core.stepped) step = std::min(step, firstMax);
        core.stepped = true;
        core.Drive(core.position + step);
    }
    stepping_ = false;
}

void TweenManager::KillAll() {
    detail::BusyScope busy(*this);
    for (auto& core : tweens_) core->killed = true;
    for (auto& core : pending_) core->killed = true;
}

void TweenManager::KillTarget(const void* target, bool complete) {
    // Tweens without a target store null, so a null argument would match them.
    if (!target) return;
    detail::BusyScope busy(*this);
    auto killIfMatching = [&](TweenCore& core) {
        if (core.killed || core.parent || !core.Animates(target)) return;
        if (complete) core.CompleteNow();
        core.killed = true;
    };
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) killIfMatching(*tweens_[i]);
    // Completion actions may add to pending_; only the tweens that were there before are looked at.
    const size_t pendingCount = pending_.size();
    for (size_t i = 0; i < pendingCount; ++i) {
        // A completion action may grow pending_ and move its elements; this copy keeps the core in
        // place meanwhile.
        std::shared_ptr<TweenCore> core = pending_[i];
        killIfMatching(*core);
    }
}

// Counts roots only, so a sequence is one however many tweens it holds; paused and delayed ones
// count too.
size_t TweenManager::ActiveCount() const {
    size_t n = 0;
    for (const auto& core : tweens_) n += (!core->killed && !core->parent) ? 1 : 0;
    for (const auto& core : pending_) n += (!core->killed && !core->parent) ? 1 : 0;
    return n;
}

TweenManager::Activity TweenManager::PlayingActivity() const {
    Activity activity;
    for (const auto* list : {&tweens_, &pending_}) {
        for (const auto& core : *list) {
            if (core->killed || core->parent || core->paused) continue;
            // A tween waiting in its delay only sets the next start: delay 2 at position 0.5 gives
            // 1.5 seconds.
            if (!core->started && core->position + detail::kEpsilon < core->delay) {
                activity.startsIn = std::min(activity.startsIn, core->delay - core->position);
                continue;
            }
            // An endless tween counts as decorative even when not marked so. The fastest rate
            // asked for wins, and without a set rate that is infinity.
            if (core->loops < 0 || core->decorative) {
                activity.decorative = true;
                activity.decorativeRate = std::max(activity.decorativeRate, core->decorativeRate);
            } else {
                activity.ending = true;
            }
        }
    }
    return activity;
}

void TweenManager::SetErrorHook(std::function<void(const std::string&)> hook) {
    errorHook_ = std::move(hook);
}

void TweenManager::ReportError(const std::string& message) {
    Log::Error(message);
    if (!errorHook_) return;
    // Called through a copy, so the hook may replace itself while it runs.
    const std::function<void(const std::string&)> hook = errorHook_;
    try {
        hook(message);
    } catch (...) {
        Log::Error("tween: the error hook threw");
    }
}

void TweenManager::Tidy() {
    if (busy_ > 0) return;
    ++busy_;
    std::vector<std::shared_ptr<TweenCore>> removed;
    // A core with a parent leaves the list as well, since its sequence keeps it alive.
    auto gone = [](const std::shared_ptr<TweenCore>& core) { return core->killed || core->parent; };
    // The stable form keeps the tweens in the order they were made, and so the order of their
    // setter calls.
    auto keepEnd =
        std::stable_partition(tweens_.begin(), tweens_.end(), [&](const auto& c) { return !gone(c); });
    for (auto it = keepEnd; it != tweens_.end(); ++it) removed.push_back(std::move(*it));
    tweens_.erase(keepEnd, tweens_.end());
    for (auto& core : pending_) {
        if (gone(core))
            removed.push_back(std::move(core));
        else
            tweens_.push_back(std::move(core));
    }
    pending_.clear();
    // Dropping a tween destroys its closures, which may run game code that makes or kills tweens: that
    // code sees a busy manager and only marks or queues.
    removed.clear();
    --busy_;
    // Takes in the tweens that were queued while the dropped closures were destroyed.
    if (!pending_.empty()) Tidy();
}

tp::Sequence TweenManager::Sequence() {
    auto core = std::make_shared<detail::SequenceCore>();
    Adopt(core);
    return detail::Access::MakeSequence(core);
}

Sequence MakeSequence() {
    return TweenManager::Current().Sequence();
}

// ---- value tweens ----

template <typename T>
Tween MakeValueTween(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration,
                     bool shortestAngle) {
    auto core = std::make_shared<detail::ValueCore<T>>();
    core->getter = std::move(getter);
    core->setter = std::move(setter);
    core->end = endValue;
    core->start = endValue;
    // An invalid length becomes 0, and such a tween shows its end value on its first step after
    // any delay.
    core->duration = detail::SanitizeSeconds(duration);
    core->shortestAngle = shortestAngle;
    // Must come before the handle is returned: the handle holds the core weakly, and the manager
    // keeps it alive.
    TweenManager::Current().Adopt(core);
    return detail::Access::MakeTween(core);
}

// The template body is visible only here, so other files can link against just these four types.
template Tween MakeValueTween<float>(std::function<float()>, std::function<void(float)>, float, float, bool);
template Tween MakeValueTween<Vec2>(std::function<Vec2()>, std::function<void(Vec2)>, Vec2, float, bool);
template Tween MakeValueTween<Vec3>(std::function<Vec3()>, std::function<void(Vec3)>, Vec3, float, bool);
template Tween MakeValueTween<Color>(std::function<Color()>, std::function<void(Color)>, Color, float, bool);

Tween ToAngle(std::function<float()> getter, std::function<void(float)> setter, float endDegrees,
              float duration) {
    return MakeValueTween<float>(std::move(getter), std::move(setter), endDegrees, duration, true);
}

float ShortestAngleTarget(float from, float to) {
    // fmod keeps the sign, so the result lies between -360 and 360. From 350 to 10 gives -340,
    // corrected to 20, and the target is 370; from 10 to 350 gives -10. An exact half turn goes in
    // the positive direction.
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180.0f)
        delta -= 360.0f;
    else if (delta <= -180.0f)
        delta += 360.0f;
    return from + delta;
}

}  // namespace tp
