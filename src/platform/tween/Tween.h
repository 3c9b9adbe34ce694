// Tweens: values animated over game time, sequences of them, loops, pause, play and kill.
//
// A TweenManager owns every tween; the frame loop calls Step(dt) once per frame in its tween phase.
// Game code holds Tween / Sequence handles: cheap weak references, every method a no-op once the tween is
// dead.
//
// Timing rules (the game relies on them):
// - A tween made during a frame reads its start value at the first Step after it was made (after its delay,
// if
//   any); a tween inside a sequence reads it when the sequence first reaches it, so "scale to 0.7, then back
//   to 1" chains from where the previous step left off.
// - A tween completes at the first Step whose accumulated time reaches its duration, within 1e-5 s, so six
//   steps of 1/60 s complete a 0.1 s tween.
// - Tweens made during a Step (from a callback) first advance at the next Step.
// - Sequence callbacks run once per pass, in time order, even when one large dt crosses several of them.
// - Callbacks may make, kill or complete any tween, their own sequence included. An exception from game code
//   run by a tween is caught, logged and handed to the error hook; the other tweens go on.
// - A linked lifetime token that expires kills the tween silently: it never calls its setter again and never
//   runs its callbacks. For a sequence, an expired token on the sequence or on any tween in it kills the
//   whole sequence.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Math.h"
#include "platform/tween/Ease.h"

namespace tp {

enum class LoopType {
    Restart,  // every pass starts again from the start values
};

namespace detail {
struct TweenCore;
struct SequenceCore;
struct Access;
struct BusyScope;
}  // namespace detail

class TweenManager;

// Handle to a tween. Default-constructed handles are dead.
class Tween {
public:
    Tween() = default;

    // Easing curve of a value tween (default OutQuad). A sequence always runs its own time linearly.
    Tween& SetEase(Ease ease);
    // Number of passes: -1 (or any negative) forever, 0 and 1 once. Inside a sequence "forever" counts as
    // once.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Runs when the last pass ends, or on Kill(true). Inside a sequence: when the tween's own passes end.
    Tween& OnComplete(std::function<void()> action);
    // Game seconds before the tween starts (once, not per loop).
    Tween& SetDelay(float seconds);
    // What the tween animates, for TweenManager::KillTarget.
    Tween& SetTarget(const void* target);
    // Motion that only draws the eye (a pulse, a wobble): a front end may show it at a lower frame rate than
    // the display's, as it does tweens that loop forever. Game time is not touched: it ends when it would.
    Tween& SetDecorative();
    // Decorative, and smooth enough at `framesPerSecond` (a slow breathing pulse): a front end need not
    // show it more often than that. 0: as often as the front end shows decorative motion.
    Tween& SetDecorativeRate(double framesPerSecond);
    // When the token expires the tween is killed silently. An empty pointer removes the link.
    Tween& SetLink(std::weak_ptr<const void> lifetime);

    void Pause();
    void Play();
    // Stops the tween. With complete: values jump to the end of the current pass, the remaining callbacks of
    // that pass run in order, then OnComplete. A tween inside a sequence is only dropped from it.
    void Kill(bool complete = false);

    // Alive: not completed and not killed (for a tween inside a sequence: while the sequence is alive).
    bool IsActive() const;
    // Alive and not paused.
    bool IsPlaying() const;
    // Seconds of one pass, without delay and loops.
    float Duration() const;
    // Seconds played of the current pass (0 before the start, delay not counted).
    float Elapsed() const;

    friend bool operator==(const Tween& a, const Tween& b) {
        return !a.core_.owner_before(b.core_) && !b.core_.owner_before(a.core_);
    }

protected:
    explicit Tween(std::weak_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
    std::shared_ptr<detail::TweenCore> Lock() const;

    std::weak_ptr<detail::TweenCore> core_;

    friend class Sequence;
    friend struct detail::Access;
};

// A timeline of tweens, intervals and callbacks; itself a tween (loops, delay, pause, kill...).
// A tween added to a sequence belongs to it: it is no longer stepped on its own. Steps can be added only
// before the sequence starts; a tween can be added only before it has started and only to one sequence.
class Sequence : public Tween {
public:
    Sequence() = default;

    // Adds the tween after everything added so far.
    Sequence& Append(Tween tween);
    // Adds a pause of the given length at the end.
    Sequence& AppendInterval(float seconds);
    // Adds a callback at the end (at the current length).
    Sequence& AppendCallback(std::function<void()> action);
    // Runs the tween together with the tween appended or inserted last (same start time).
    Sequence& Join(Tween tween);
    // Places the tween at the given time; the sequence grows when it ends later.
    Sequence& Insert(float at, Tween tween);

    // The settings of Tween, returning the sequence so that building can go on in one expression.
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        Tween::SetLoops(loops, type);
        return *this;
    }
    Sequence& OnComplete(std::function<void()> action) {
        Tween::OnComplete(std::move(action));
        return *this;
    }
    Sequence& SetDelay(float seconds) {
        Tween::SetDelay(seconds);
        return *this;
    }
    Sequence& SetTarget(const void* target) {
        Tween::SetTarget(target);
        return *this;
    }
    Sequence& SetDecorative() {
        Tween::SetDecorative();
        return *this;
    }
    Sequence& SetDecorativeRate(double framesPerSecond) {
        Tween::SetDecorativeRate(framesPerSecond);
        return *this;
    }
    Sequence& SetLink(std::weak_ptr<const void> lifetime) {
        Tween::SetLink(std::move(lifetime));
        return *this;
    }

private:
    explicit Sequence(std::weak_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}
    std::shared_ptr<detail::SequenceCore> LockSequence() const;
    friend struct detail::Access;
};

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Advances every playing tween by dt game seconds (negative or not-a-number counts as 0); a tween made
    // since the last step by `firstStepMax` at most (the engine: made late in a long frame).
    void Step(float dt, float firstStepMax = std::numeric_limits<float>::infinity());
    void KillAll();
    // Kills every tween with this target, and every sequence that holds one. Nothing for a null target.
    void KillTarget(const void* target, bool complete = false);
    // Tweens alive on their own (a sequence counts once, with what it holds).
    size_t ActiveCount() const;
    // What the next Step would move: tweens that play (alive, not paused, past their delay) and end some
    // time, and tweens that play and only decorate (loop forever, or marked decorative); and the game seconds
    // until the first tween still in its delay starts (infinity: none waits).
    struct Activity {
        bool ending = false;
        bool decorative = false;
        // The most frames a second the decorative ones need (infinity: one of them asks for no less than
        // the front end's rate for decorative motion).
        double decorativeRate = 0;
        double startsIn = std::numeric_limits<double>::infinity();
    };
    Activity PlayingActivity() const;

    // Receives the message of every exception caught from game code run by a tween.
    void SetErrorHook(std::function<void(const std::string&)> hook);

    // New empty sequence on this manager.
    tp::Sequence Sequence();

    // The manager new tweens go to. Without SetCurrent, a process-wide default instance.
    static TweenManager& Current();
    // Makes the given manager current; nullptr returns to the default instance.
    static void SetCurrent(TweenManager* manager);

    // Internal: used by the tweens themselves.
    void Adopt(std::shared_ptr<detail::TweenCore> core);
    void ReportError(const std::string& message);
    void Tidy();

private:
    std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
    std::vector<std::shared_ptr<detail::TweenCore>> pending_;
    std::function<void(const std::string&)> errorHook_;
    int busy_ = 0;  // > 0 while Step or a kill runs game code; the lists then only grow through pending_
    bool stepping_ = false;

    friend struct detail::BusyScope;
};

// New sequence on the current manager.
Sequence MakeSequence();

// Internal factory behind To (instantiated for float, Vec2, Vec3 and Color). shortestAngle: the end is an
// angle in degrees reached by the shortest way from the start value.
template <typename T>
Tween MakeValueTween(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration,
                     bool shortestAngle);

// Tween of a value from its current value (read by getter when the tween starts) to endValue.
template <typename T>
Tween To(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(T)>> setter,
         T endValue, float duration) {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
                      std::is_same_v<T, Color>,
                  "tweens animate float, Vec2, Vec3 or Color");
    return MakeValueTween<T>(std::move(getter), std::move(setter), endValue, duration, false);
}

// Tween of a z angle in degrees to endDegrees by the shortest way from the angle it has when it starts.
Tween ToAngle(std::function<float()> getter, std::function<void(float)> setter, float endDegrees,
              float duration);

// The angle to tween to so that going from `from` to it turns toward `to` by the shortest way
// (at most 180 degrees either way): ShortestAngleTarget(350, 10) == 370.
float ShortestAngleTarget(float from, float to);

}  // namespace tp
