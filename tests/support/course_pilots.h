// Scripted players for Dip Dop, Bumpy Wheel and Pass The Line, and what their runs upload.
#pragma once
#include <string>
#include <vector>

#include "tests/support/harness.h"

namespace ah::test {

/// The game names ("DD_" + scene) of every run upload sent so far, opened with the harness's
/// protocol key.
std::vector<std::string> UploadedGames(Harness& h);
/// Answers every run upload with success and `balance`.
void AcceptUploads(Harness& h, int balance);

/// Dips the Dip Dop ball onto safe blocks: taps when the flight would end anywhere else and the
/// ball is over a safe block.
class DipDopPilot {
public:
    explicit DipDopPilot(Harness& h) : m_h(h) {}
    /// Plays frames until the run leaves Play or `seconds` pass; returns the seconds played.
    double Play(double seconds);

private:
    /// Over a safe block, `margin` inside its left end and `margin` + `ahead` inside its right.
    bool SafeBelow(float x, float margin, float ahead) const;
    Harness& m_h;
};

/// Turns the Bumpy Wheel so that a block of the ball's colour meets the ball where its flight
/// reaches the ring.
class BumpyWheelPilot {
public:
    explicit BumpyWheelPilot(Harness& h) : m_h(h) {}
    /// Plays frames until the run leaves Play or `seconds` pass; releases the pointer at the end
    /// and returns the seconds played.
    double Play(double seconds);

private:
    enum class Hold { None, Left, Right };
    void Set(Hold want);
    Harness& m_h;
    Hold m_hold = Hold::None;
};

/// Changes the Pass The Line snake's side when the crossing would pass a circle of its colour or
/// bounce off a safe line and touch nothing else, and when the camera draws too far ahead.
class PassTheLinePilot {
public:
    explicit PassTheLinePilot(Harness& h) : m_h(h) {}
    /// Plays frames until the run leaves Play or `seconds` pass; returns the seconds played.
    double Play(double seconds);

private:
    enum class Outcome { Clear, Scores, Bounces, Fatal };
    /// The next half second of the head's path, with or without a side change now.
    Outcome Foresee(bool change) const;
    Harness& m_h;
};

}  // namespace ah::test
