// The bot's shot planner: its own reckoning of the play field (the walls, the
// obstacles up this level, what the hero can cut and where it will be) and of
// a shot (the impulse a pull gives, the damping, the bounces, the lock-on and
// the return), used to try many pulls and keep the one that does the most
// good. The game runs the real physics; this is only what the bot expects.
// Used by the bot (autoplay.cpp) each time the hero is ready to be flung; the
// rules it reckons with come from the play scene (rules.hpp).
#pragma once

#include <cmath>
#include <vector>

namespace bot::aim {

struct P2 {
    float x = 0, y = 0;
    P2 operator+(P2 o) const { return {x + o.x, y + o.y}; }
    P2 operator-(P2 o) const { return {x - o.x, y - o.y}; }
    P2 operator*(float s) const { return {x * s, y * s}; }
    float length() const { return std::sqrt(x * x + y * y); }
};

enum class Kind {
    Enemy,     // an ordinary enemy: one hit per entry; pinned at the attack line
    Bomb,      // one hit per entry; gone once it reaches the attack line
    Boss,      // takes the blade's damage on every physics step of contact
    Launcher,  // the same
    Block,     // the life area block: each pass enters two volumes, a hit each
    Star,      // the bonus star: one hit per entry
};

struct Target {
    Kind kind = Kind::Enemy;
    P2 pos;
    P2 half;               // a box's half extents; zero for a circle
    float radius = 0;      // a circle's radius; zero for a box
    float speed = 0;       // descent rate toward the descent target; 0 while it holds still
    float floorY = -1e9f;  // it comes no lower than this (its centre)
    int health = 1;
    int shield = 0;
    float worth = 1;       // what beating it is worth to the bot now
    bool lockable = true;  // the hero's lock-on steers toward it
};

struct Box {
    P2 centre, half;
};

struct Field {
    std::vector<Target> targets;
    std::vector<Box> obstacles;  // solid boxes inside the field
    // The rules below are read from the play scene (readRules), none is set here.
    // The room the hero's centre has between the walls.
    float left = 0, right = 0, bottom = 0, top = 0;
    P2 hero, rest;
    int blade = 1;  // points one hit takes
    float bladeRadius = 0, heroRadius = 0;
    float mass = 0, damping = 0, restitution = 0;
    // How a pull turns into an impulse: the pointer marker sits this far off
    // the play plane, a pull longer than `fullPull` (measured with that depth)
    // gives `maxDistance` times `shootValue`, a shorter one its length times it.
    float pointerDepth = 0, fullPull = 0, maxDistance = 0, shootValue = 0;
    float backTime = 0, lockDelay = 0, lockSpeed = 0, returnSpeed = 0, holdSpeed = 0;
    // When the lock-on ends, in seconds after the release: at the return, or
    // sooner when an earlier shot's end of turn is still to come in the flight.
    float lockUntil = 0;
    // Pulls that lately did no harm at all: the bot tries something else.
    std::vector<P2> fruitless;
};

struct Shot {
    P2 pull;  // from the hero's centre to where the pointer lets go
    float value = 0;
};

// The hero's centre after each physics step of the shot, the return included.
std::vector<P2> trace(const Field& field, P2 pull);
// What a shot with this pull is worth (the sum of what it beats and wears down).
float evaluate(const Field& field, P2 pull);
// The best pull among those that stay inside `screen` (the pointer's reach in
// world units: the visible part of the play plane).
Shot bestShot(const Field& field, const Box& screen);

// Where a target will be after `seconds`, by the descent rule.
P2 predict(const Target& t, float seconds);

}  // namespace bot::aim
