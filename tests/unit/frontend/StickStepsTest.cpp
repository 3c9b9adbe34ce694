// The left stick as focus moves: a step per push past half way, the way it leans most, repeats while held on
// the clock, nothing from a stick at rest or another stick.
#include <gtest/gtest.h>

#include <vector>

#include "StickSteps.h"

namespace tp {
namespace {

// Builds the event SDL sends when a controller axis moves. The value is narrowed to Sint16, so it
// has to lie in -32768 to 32767. `pad` is the joystick instance id, by which pushes on different
// pads are told apart.
SDL_Event Axis(Uint8 axis, int value, SDL_JoystickID pad = 0) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = axis;
    e.caxis.value = static_cast<Sint16>(value);
    return e;
}
SDL_Event X(int value, SDL_JoystickID pad = 0) {
    return Axis(SDL_CONTROLLER_AXIS_LEFTX, value, pad);
}
SDL_Event Y(int value, SDL_JoystickID pad = 0) {
    return Axis(SDL_CONTROLLER_AXIS_LEFTY, value, pad);
}

// One letter each keeps the expected moves in the table in step with the events above them. N
// stands for an event that must give no move.
constexpr KeyAction L = KeyAction::MoveLeft, R = KeyAction::MoveRight, U = KeyAction::MoveUp,
                    D = KeyAction::MoveDown, N = KeyAction::None;

// A push begins past half of 32767 (16383 gives nothing, 17000 a step) and ends below a third,
// about 10922, so 11000 still holds and 10000 lets go. In the diagonal case X at 20000 steps
// right; Y at 26000 then leans further and steps down, although X has not been let go.
TEST(StickSteps, StepsOncePerPushTheWayTheStickLeansMost) {
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        std::vector<KeyAction> moves;  // one per event
    } cases[] = {
        {"right past half way", {X(20000)}, {R}},
        {"left, full", {X(-32768)}, {L}},
        {"up (SDL's y grows downwards)", {Y(-20000)}, {U}},
        {"down", {Y(32767)}, {D}},
        {"just under half way", {X(16383), Y(-16383)}, {N, N}},
        {"at rest, a little off centre and wobbling",
         {X(3000), Y(-2500), X(-4000), Y(5000), X(0)},
         {N, N, N, N, N}},
        {"a push moves once however far it goes on", {X(17000), X(25000), X(32767), X(20000)}, {R, N, N, N}},
        {"eased back to a third still holds", {X(30000), X(11000), X(30000)}, {R, N, N}},
        {"back under a third, then out again: two pushes", {X(30000), X(10000), X(30000)}, {R, N, R}},
        {"between a third and half from rest: no push", {X(14000), X(0)}, {N, N}},
        {"a diagonal: the larger lean", {X(20000), Y(26000)}, {R, D}},
        {"turned from right to up past half way", {X(30000), Y(-31000), X(0)}, {R, U, N}},
        {"leaning right, a little down: still right", {X(30000), Y(12000)}, {R, N}},
        {"the right stick and the triggers are not the focus's",
         {Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767), Axis(SDL_CONTROLLER_AXIS_RIGHTY, 32767),
          Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767)},
         {N, N, N}},
        {"two pads: each its own push", {X(30000, 0), X(30000, 1), X(-30000, 1)}, {R, R, L}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.events.size(), c.moves.size());
        // A new object for each case, so a push still held at the end of one cannot swallow the
        // first step of the next.
        StickSteps stick;
        for (size_t i = 0; i < c.events.size(); ++i) EXPECT_EQ(stick.Handle(c.events[i], 0), c.moves[i]) << i;
    }
}

TEST(StickSteps, AHeldStickRepeatsOnTheClockAndALetGoOneDoesNot) {
    StickSteps stick;
    EXPECT_LT(stick.SecondsUntilDue(0), 0) << "nothing held";
    ASSERT_EQ(stick.Handle(Y(30000), 10.0), D);
    EXPECT_DOUBLE_EQ(stick.SecondsUntilDue(10.0), StickSteps::kFirstRepeat);
    EXPECT_EQ(stick.Due(10.4), N);
    EXPECT_EQ(stick.Due(10.5), D) << "the first repeat";
    EXPECT_EQ(stick.Due(10.55), N);
    EXPECT_DOUBLE_EQ(stick.SecondsUntilDue(10.5), StickSteps::kRepeat);
    EXPECT_EQ(stick.Due(10.625), D) << "then every eighth of a second";
    EXPECT_EQ(stick.Due(12.0), D) << "a late frame: one repeat, no burst";
    EXPECT_EQ(stick.Due(12.0), N);
    EXPECT_EQ(stick.Handle(Y(31000), 12.01), N) << "moving while held is the same push";
    EXPECT_EQ(stick.Due(12.125), D) << "and keeps the repeat's pace";
    EXPECT_EQ(stick.Handle(Y(0), 12.2), N);
    // A negative answer means that nothing is due, as before the first push; zero or more would be
    // a time to wait.
    EXPECT_LT(stick.SecondsUntilDue(12.2), 0) << "let go: the loop may sleep";
    EXPECT_EQ(stick.Due(20.0), N);
}

// An unplugged pad sends no event that centres its stick, so the removal itself has to end the
// push. Its cdevice.which carries the same instance id as the axis events, here 3.
TEST(StickSteps, APadThatGoesIsForgotten) {
    StickSteps stick;
    ASSERT_EQ(stick.Handle(X(-30000, 3), 0), L);
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 3;
    EXPECT_EQ(stick.Handle(removed, 0.1), N);
    EXPECT_EQ(stick.Due(5.0), N) << "a pad pulled out while held does not repeat for ever";
    EXPECT_LT(stick.SecondsUntilDue(5.0), 0);
}

}  // namespace
}  // namespace tp
