/*
 * Connects an SDL window to the engine world: it turns SDL events into engine input and drives
 * frames at a steady rate. Run calls Step, and Step drains the event queue through PumpEvents
 * before running one world frame, so input reaches the frame that follows it. SDL gives mouse
 * positions from the top left in window units, the engine takes them from the bottom left in
 * drawable pixels, and the translation bridges both.
 */
#include "media/DesktopHost.h"

#include <SDL.h>

#include <chrono>

#include "engine/Canvas.h"

namespace Media {

Engine::Key TranslateKey(std::int32_t key) {
    using Engine::Key;
    // Offsets are taken within a block, so Key's letters, digits and function keys must each stay
    // consecutive: SDLK_c is two past SDLK_a and gives Key::A + 2.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Digit0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_ESCAPE: case SDLK_AC_BACK: return Key::Escape;
        case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_TAB: return Key::Tab;
        case SDLK_SPACE: return Key::Space;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        case SDLK_PAGEUP: return Key::PageUp;
        case SDLK_PAGEDOWN: return Key::PageDown;
        default: return Key::Unknown;
    }
}

namespace {
Engine::PointerButton Button(Uint8 b) {
    if (b == SDL_BUTTON_RIGHT) return Engine::PointerButton::Right;
    if (b == SDL_BUTTON_MIDDLE) return Engine::PointerButton::Middle;
    return Engine::PointerButton::Left;
}

Engine::Modifiers Mods(Uint16 mod) {
    Engine::Modifiers m;
    m.shift = (mod & KMOD_SHIFT) != 0;
    m.ctrl = (mod & KMOD_CTRL) != 0;
    m.alt = (mod & KMOD_ALT) != 0;
    return m;
}

Engine::Vec2 Flip(int x, int y, int windowHeight, Engine::Vec2 scale) {
    // windowHeight is in drawable pixels, so y is scaled before it is subtracted. With scale 2 and
    // height 1200, the point (100, 50) becomes (200, 1100).
    return {static_cast<float>(x) * scale.x, static_cast<float>(windowHeight) - static_cast<float>(y) * scale.y};
}
}  // namespace

std::optional<Engine::InputEvent> TranslateEvent(const SDL_Event& event, int windowHeight, Engine::Vec2 scale) {
    using Type = Engine::InputEvent::Type;
    Engine::InputEvent e;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            e.type = event.type == SDL_MOUSEBUTTONDOWN ? Type::PointerDown : Type::PointerUp;
            e.position = Flip(event.button.x, event.button.y, windowHeight, scale);
            e.button = Button(event.button.button);
            return e;
        case SDL_MOUSEMOTION:
            e.type = Type::PointerMove;
            e.position = Flip(event.motion.x, event.motion.y, windowHeight, scale);
            return e;
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            e.type = Type::Wheel;
            e.position = Flip(x, y, windowHeight, scale);
            // With "natural" scrolling SDL marks the direction as flipped; the sign undoes that,
            // so the engine sees one convention.
            const float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
            e.wheel = {sign * static_cast<float>(event.wheel.x), sign * static_cast<float>(event.wheel.y)};
            return e;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const auto key = TranslateKey(event.key.keysym.sym);
            // Keys without an engine counterpart are dropped; characters they type arrive
            // separately as SDL_TEXTINPUT.
            if (key == Engine::Key::Unknown) return std::nullopt;
            e.type = event.type == SDL_KEYDOWN ? Type::KeyDown : Type::KeyUp;
            e.key = key;
            e.modifiers = Mods(event.key.keysym.mod);
            return e;
        }
        case SDL_TEXTINPUT:
            e.type = Type::Text;
            e.text = event.text.text;
            return e;
        case SDL_TEXTEDITING:
            e.type = Type::Composition;
            e.text = event.edit.text;
            e.compositionCursor = event.edit.start;
            return e;
        case SDL_TEXTEDITING_EXT:
            e.type = Type::Composition;
            e.text = event.editExt.text ? event.editExt.text : "";
            e.compositionCursor = event.editExt.start;
            return e;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
            // Normalised to the touch surface; only the count and the lifts are read.
            e.type = event.type == SDL_FINGERDOWN ? Type::TouchDown : Type::TouchUp;
            e.finger = static_cast<std::int64_t>(event.tfinger.fingerId);
            // Stays in the 0 to 1 range rather than pixels; only y is turned over, so 0.2 from the
            // top becomes 0.8.
            e.position = {event.tfinger.x, 1.0f - event.tfinger.y};
            return e;
        default:
            return std::nullopt;
    }
}

DesktopHost::DesktopHost(Engine::World& world, WindowRenderer& window) : world_(world), window_(window) {
    // Long compositions arrive whole rather than cut at 32 bytes.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    world_.SetRenderer(&window_);
    SyncScreenSize();
    SDL_StartTextInput();
}

void DesktopHost::SyncScreenSize() {
    int w = 0, h = 0;
    window_.DrawableSize(w, h);
    // A zero size is ignored, so the screen keeps its last real one, and an unchanged size causes
    // no SetSize call.
    if (w > 0 && h > 0 && (w != world_.screen().width() || h != world_.screen().height())) world_.screen().SetSize(w, h);
}

// Drawable pixels per window unit: 1600 pixels over a width of 800 give 2. If a size is missing
// the scale is 1, which also avoids a division by zero.
Engine::Vec2 DesktopHost::PixelScale() const {
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_.window(), &w, &h);
    window_.DrawableSize(dw, dh);
    if (w <= 0 || h <= 0 || dw <= 0 || dh <= 0) return {1, 1};
    return {static_cast<float>(dw) / static_cast<float>(w), static_cast<float>(dh) / static_cast<float>(h)};
}

bool DesktopHost::PumpEvents() {
    // Every mouse event goes into the engine's input as the platform reported it; the event system
    // combines a frame's moves, as the engine's input module does.
    const Engine::Vec2 scale = PixelScale();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            // The rest of the queue is still drained after a quit. The flag is not cleared here,
            // so later calls return false too.
            quit_ = true;
            continue;
        }
        if (event.type == SDL_WINDOWEVENT) {
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: SyncScreenSize(); break;
                case SDL_WINDOWEVENT_EXPOSED: window_.RequestFullPresent(); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: world_.NotifyFocus(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: world_.NotifyFocus(false); break;
                case SDL_WINDOWEVENT_MINIMIZED: world_.NotifyPause(true); break;
                case SDL_WINDOWEVENT_RESTORED: world_.NotifyPause(false); break;
                default: break;
            }
            continue;
        }
        // An extended composition's text is read here, so freeing it has to stay after this step.
        if (auto input = TranslateEvent(event, world_.screen().height(), scale)) world_.input().Push(std::move(*input));
        if (event.type == SDL_TEXTEDITING_EXT) SDL_free(event.editExt.text);  // the receiver owns it
    }
    return !quit_;
}

// Once a quit has been seen it returns false without running a frame.
bool DesktopHost::Step(double unscaledDelta) {
    if (!PumpEvents()) return false;
    world_.RunFrame(unscaledDelta);
    return true;
}

void DesktopHost::Run(double framesPerSecond, const std::function<bool()>& keepRunning) {
    using Clock = std::chrono::steady_clock;
    // Written as a negation so that NaN, which fails every such comparison, gets the default just
    // as zero and negative rates do.
    if (!(framesPerSecond > 0)) framesPerSecond = 60.0;
    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond));
    auto last = Clock::now();
    auto next = last;
    while (!keepRunning || keepRunning()) {
        const auto start = Clock::now();
        // A long stall (a debugger, a suspended laptop) counts as one ordinary frame.
        double dt = std::chrono::duration<double>(start - last).count();
        if (dt > 0.25) dt = 1.0 / framesPerSecond;
        // Takes the true start even when dt was replaced, so a stall is not counted again in the
        // next frame.
        last = start;
        if (!Step(dt)) break;
        // Frames start on a fixed cadence; one that ran late does not make the next ones hurry.
        next += frame;
        const auto now = Clock::now();
        // At 60 frames a second a frame has about 16.7 ms: after 10 ms of work the wait is 6.7 ms,
        // while after 30 ms the next frame is due now and the cadence starts over from there.
        if (next < now) next = now;
        // Until then, what arrives from other threads is handled as it comes.
        if (!world_.WaitForNextFrame(next, keepRunning)) break;
    }
    // Each way out of the loop leads here: keepRunning turning false, a quit event, or a wait that
    // reports false.
    world_.NotifyQuit();
}

}  // namespace Media
