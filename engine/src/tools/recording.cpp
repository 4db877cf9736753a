/*
 * Plays a script into the engine frame by frame, and writes such a script while the engine runs.
 * On replay the events are split by purpose and ordered by frame; those due are applied before
 * each frame, while frame lengths and recorded HTTP answers are looked up as they are needed. On
 * recording, hooks on the window and on Http turn what arrives into lines, the end of each frame
 * adds its length, and a hash of the state closes the run. Both sides number input by the frame
 * about to run and HTTP answers by the engine's current count, which is what makes a recording
 * line up with its replay. Both leave callbacks in the engine that point back at them, so the
 * engine must outlive them.
 */
#include <engine/recording.hpp>

#include <engine/engine.hpp>
#include <engine/http.hpp>
#include <engine/log.hpp>
#include <engine/numbers.hpp>
#include <engine/state_dump.hpp>
#include <engine/ui.hpp>
#include <engine/window.hpp>

#include <algorithm>

namespace engine {

namespace {
// Compares frames alone and is used with a stable sort, so events of one frame keep the order of
// their lines; a press must not move behind its release.
bool byFrame(const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; }
}  // namespace

// ---- ScriptPlayer -------------------------------------------------------------------

ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events) {
    using Verb = ScriptEvent::Verb;
    // Events are moved out of the argument, so the frame is read before the switch. It counts for
    // every verb, so lastFrame_ may come from a dt or hash line as well as from input. Of several
    // hash lines the last one stays.
    for (auto& e : events) {
        lastFrame_ = std::max(lastFrame_, e.frame);
        switch (e.verb) {
            case Verb::Option:
            case Verb::Screen:
            case Verb::Shake: header_.push_back(std::move(e)); break;
            case Verb::Http: answers_.push_back(std::move(e)); break;
            case Verb::FrameTime: times_.emplace_back(e.frame, e.seconds); break;
            case Verb::Hash: hash_ = e.text; break;
            default: input_.push_back(std::move(e)); break;
        }
    }
    std::stable_sort(input_.begin(), input_.end(), byFrame);
    std::stable_sort(answers_.begin(), answers_.end(), byFrame);
    // A frame given two times keeps the last.
    std::stable_sort(times_.begin(), times_.end(), [](auto& a, auto& b) { return a.first < b.first; });
    // Runs parallel to answers_ by index, so it is sized here and answers_ must not be reordered
    // afterwards.
    answered_.assign(answers_.size(), false);
}

ScriptPlayer::~ScriptPlayer() {
    if (answering_)
        if (auto* http = answering_->module<Http>()) http->setStandIn(nullptr);
}

// Call once before each frame. False means that an event could not be applied, with its script
// line in error; a click that is waiting is not an error and returns true with next_ unmoved, so
// the same click is tried again before the next frame. A click whose object is not found does not
// wait: it goes on to applyEvent, which reports it.
bool ScriptPlayer::beforeFrame(Engine& engine, const std::function<void(const ScriptEvent&)>& handed,
                               std::string& error) {
    const std::uint64_t frame = engine.frameCount() + 1;
    // Events of frames already past (a script started late) go now.
    while (next_ < input_.size() && input_[next_].frame <= frame) {
        const ScriptEvent& e = input_[next_];
        // A click on a panel that is still arriving waits, and the events
        // after it, for the panel to settle, as a person's tap does, so that
        // a script plays out as it did when it was recorded.
        if (e.verb == ScriptEvent::Verb::Click)
            if (SceneObject* o = findByPath(engine, e.text); o && panelSettling(*o)) {
                // Logs once for each waiting line, not once for each frame it waits.
                if (waitingLine_ != e.line)
                    engine.log().message("Script: line " + std::to_string(e.line) + ": click " + e.text +
                                         " waits for its panel's press guard");
                waitingLine_ = e.line;
                return true;
            }
        // Steps on before applying, so an event that fails is not tried again by a later call.
        ++next_;
        if (!applyEvent(engine, e, error)) {
            error = "line " + std::to_string(e.line) + ": " + error;
            return false;
        }
        // The copy carries the frame at which the event really went in, not the one in the script:
        // a click written for frame 40 that waited until 52 is passed on as 52.
        if (handed) {
            ScriptEvent at = e;
            at.frame = frame;
            handed(at);
        }
    }
    return true;
}

// Gives the length set for exactly this frame, or nothing. With times for frames 3, 3 and 5,
// asking for 3 finds the entry for 5 and steps back to the second 3, the later line; asking for 4
// steps back to that same entry, whose frame differs, so there is none.
std::optional<float> ScriptPlayer::frameTime(std::uint64_t frame) const {
    auto it =
        std::upper_bound(times_.begin(), times_.end(), frame, [](std::uint64_t f, auto& t) { return f < t.first; });
    if (it == times_.begin() || std::prev(it)->first != frame) return std::nullopt;
    return std::prev(it)->second;
}

bool ScriptPlayer::hasAnswers() const { return !answers_.empty(); }

void ScriptPlayer::answerRequests(Engine& engine) {
    auto* http = engine.module<Http>();
    if (!http) return;
    answering_ = &engine;
    http->setStandIn([this](const std::string& url) -> std::optional<HttpResponse> {
        const std::uint64_t frame = answering_->frameCount();
        // The answers are sorted, so the search can stop at the first later frame. Each is given
        // once: two requests for one address in the same frame get their two answers in script
        // order.
        for (std::size_t i = 0; i < answers_.size() && answers_[i].frame <= frame; ++i) {
            const ScriptEvent& a = answers_[i];
            if (answered_[i] || a.frame != frame || a.text != url) continue;
            answered_[i] = true;
            HttpResponse r;
            r.status = a.status;
            r.ok = a.status >= 200 && a.status < 300;
            if (!a.value.empty()) r.headers.emplace_back("date", a.value);
            // Status 0 marks a request that failed without a response; it is outside 200 to 299,
            // so ok is false too.
            if (a.status == 0) r.error = "no answer came";
            return r;
        }
        return std::nullopt;
    });
}

// Counts answers due by this frame that no request has taken; later ones are not counted yet.
std::size_t ScriptPlayer::answersNotAskedFor(std::uint64_t frame) const {
    std::size_t n = 0;
    for (std::size_t i = 0; i < answers_.size(); ++i)
        if (!answered_[i] && answers_[i].frame <= frame) ++n;
    return n;
}

std::size_t ScriptPlayer::eventsAfter(std::uint64_t frame) const {
    return static_cast<std::size_t>(
        std::count_if(input_.begin(), input_.end(), [&](const ScriptEvent& e) { return e.frame > frame; }));
}

// ---- Recorder -------------------------------------------------------------------------

Recorder::Recorder(Engine& engine, std::ostream& out) : engine_(engine), out_(out) {
    out_ << "# bladefling recording: bladefling --replay FILE [--headless] plays it again\n";
    // Starts from the present state, so frameDone writes a focus line only when it changes from
    // here on.
    focusLost_ = engine_.suspended(Engine::Suspension::Window);
    if (auto* http = engine_.module<Http>())
        http->setWatcher([this](const std::string& url, const HttpResponse& answer) {
            ScriptEvent e;
            e.frame = engine_.frameCount();
            e.verb = ScriptEvent::Verb::Http;
            e.text = url;
            e.status = answer.status;
            e.value = answer.header("date").value_or("");
            write(e);
        });
}

// Both hooks capture this object and must be removed before it goes.
Recorder::~Recorder() {
    if (auto* http = engine_.module<Http>()) http->setWatcher(nullptr);
    if (auto* window = Window::of(engine_)) window->setInputFilter(nullptr);
    out_.flush();
}

void Recorder::write(const ScriptEvent& e) { out_ << formatEvent(e) << '\n'; }

void Recorder::option(const std::string& name) {
    ScriptEvent e;
    e.verb = ScriptEvent::Verb::Option;
    e.text = name;
    write(e);
}

void Recorder::option(const std::string& name, const std::string& value) {
    ScriptEvent e;
    e.verb = ScriptEvent::Verb::Option;
    e.text = name;
    e.value = value;
    e.hasValue = true;
    write(e);
}

void Recorder::screen(int width, int height) {
    ScriptEvent e;
    e.verb = ScriptEvent::Verb::Screen;
    e.width = width;
    e.height = height;
    write(e);
}

void Recorder::shake() {
    ScriptEvent e;
    e.verb = ScriptEvent::Verb::Shake;
    write(e);
}

// Writes each stored value as an option whose name carries its type, joined as key=value. Floats
// go through toText so that they read back as the same number.
void Recorder::storeContent() {
    for (auto& [key, value] : engine_.store().entries()) {
        if (auto* i = std::get_if<std::int32_t>(&value))
            option("--pref-int", key + "=" + std::to_string(*i));
        else if (auto* f = std::get_if<float>(&value))
            option("--pref-float", key + "=" + toText(*f));
        else
            option("--pref-text", key + "=" + std::get<std::string>(value));
    }
}

void Recorder::takeInputOf(Window& window) {
    window.setInputFilter([this](Input::Event& raw) {
        ScriptEvent e;
        // Input that arrives between frames belongs to the next one, the number beforeFrame uses
        // when it hands the event back.
        e.frame = engine_.frameCount() + 1;
        switch (raw.kind) {
            case Input::EventKind::Press: e.verb = ScriptEvent::Verb::Press; break;
            case Input::EventKind::Move: e.verb = ScriptEvent::Verb::Move; break;
            case Input::EventKind::Release: e.verb = ScriptEvent::Verb::Release; break;
            case Input::EventKind::Back: e.verb = ScriptEvent::Verb::Back; break;
            case Input::EventKind::Key:
                e.verb = Input::isPad(raw.key) ? ScriptEvent::Verb::Pad : ScriptEvent::Verb::Key;
                e.key = raw.key;
                e.stroke = raw.down ? ScriptEvent::Stroke::Down : ScriptEvent::Stroke::Up;
                break;
            case Input::EventKind::Stick:
                e.verb = ScriptEvent::Verb::Stick;
                e.tilt = raw.position;
                break;
            // The engine's own, made again from the focus lines on replay.
            case Input::EventKind::FocusLost:
            case Input::EventKind::Close: return true;
        }
        // Dragged off the window, the pointer stays at its edge.
        Vec2 r = screenToReference(raw.position, engine_.screenSize());
        // The clamp is also needed by the round trip below: parseScript refuses a point outside
        // the reference screen and returns no events, and at(0) would then throw.
        e.point = {std::clamp(r.x, 0.0f, UiRect::kReferenceWidth), std::clamp(r.y, 0.0f, UiRect::kReferenceHeight)};
        // The engine gets the event as its line reads back, bit for bit.
        ScriptEvent exact = parseScript(formatEvent(e)).events.at(0);
        write(exact);
        std::string unused;
        applyEvent(engine_, exact, unused);
        // The event has already been applied above in its read-back form, so the raw one must not
        // be applied as well.
        return false;
    });
}

// Takes events from a script that is being played while recording. Noting focus changes here keeps
// frameDone from seeing them as new and writing them a second time.
void Recorder::handed(const ScriptEvent& e) {
    if (e.verb == ScriptEvent::Verb::FocusLost) focusLost_ = true;
    if (e.verb == ScriptEvent::Verb::FocusGained) focusLost_ = false;
    write(e);
}

// Call after each frame, when frameCount already names the frame just run. The flush means that a
// run that breaks off leaves its finished frames in the stream.
void Recorder::frameDone() {
    const std::uint64_t frame = engine_.frameCount();
    const bool lost = engine_.suspended(Engine::Suspension::Window);
    if (lost != focusLost_) {
        focusLost_ = lost;
        ScriptEvent e;
        e.frame = frame;
        e.verb = lost ? ScriptEvent::Verb::FocusLost : ScriptEvent::Verb::FocusGained;
        write(e);
    }
    ScriptEvent dt;
    dt.frame = frame;
    dt.verb = ScriptEvent::Verb::FrameTime;
    dt.seconds = engine_.unscaledFrameTime();
    write(dt);
    out_.flush();
}

// The hash covers the state at the moment of the call, so this belongs after the last frameDone.
void Recorder::finish() {
    ScriptEvent e;
    e.frame = engine_.frameCount();
    e.verb = ScriptEvent::Verb::Hash;
    e.text = hashText(stateHash(engine_));
    write(e);
    out_.flush();
}

}  // namespace engine
