#pragma once
// The game's window on a virtual display, as a player's mouse and eyes meet it: found by its title,
// clicked at a point (the pointer moves there, the button goes down and up), its pixels sampled, and
// closed the way a window manager's close button closes it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace TestSupport {

class GameWindow {
public:
    explicit GameWindow(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}
    ~GameWindow() {
        if (display_) XCloseDisplay(display_);
    }
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    bool Find(const char* title = "Zorva") {
        if (!display_) return false;
        window_ = Search(DefaultRootWindow(display_), title);
        return window_ != 0;
    }
    // The pointer moved to a point of the window (pixels from its top-left corner).
    bool Move(int x, int y) {
        if (!window_ && !Find()) return false;
        XEvent move{};
        move.xmotion.type = MotionNotify;
        move.xmotion.window = window_;
        move.xmotion.root = DefaultRootWindow(display_);
        move.xmotion.x = x;
        move.xmotion.y = y;
        move.xmotion.same_screen = True;
        XSendEvent(display_, window_, True, PointerMotionMask, &move);
        XFlush(display_);
        return true;
    }
    // A left click at a point of the window.
    bool Click(int x, int y) {
        if (!Move(x, y)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        XEvent button{};
        button.xbutton.type = ButtonPress;
        button.xbutton.window = window_;
        button.xbutton.root = DefaultRootWindow(display_);
        button.xbutton.x = x;
        button.xbutton.y = y;
        button.xbutton.button = Button1;
        button.xbutton.same_screen = True;
        XSendEvent(display_, window_, True, ButtonPressMask, &button);
        XFlush(display_);
        std::this_thread::sleep_for(std::chrono::milliseconds(90));
        button.xbutton.type = ButtonRelease;
        button.xbutton.state = Button1Mask;
        XSendEvent(display_, window_, True, ButtonReleaseMask, &button);
        XFlush(display_);
        return true;
    }
    // The colour (0xRRGGBB) at a point, or -1 when the window cannot be read.
    long PixelAt(int x, int y) {
        if (!window_ && !Find()) return -1;
        XImage* image = XGetImage(display_, window_, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return -1;
        const long p = static_cast<long>(XGetPixel(image, 0, 0) & 0xFFFFFF);
        XDestroyImage(image);
        return p;
    }
    static bool Near(long rgb, unsigned target, int tolerance) {
        if (rgb < 0) return false;
        for (int shift : {16, 8, 0})
            if (std::abs(static_cast<int>((rgb >> shift) & 0xFF) - static_cast<int>((target >> shift) & 0xFF)) > tolerance)
                return false;
        return true;
    }
    // The share of sampled pixels near a colour, over the window.
    double ShareNear(unsigned rgb, int tolerance) {
        if (!window_ && !Find()) return 0;
        XWindowAttributes attributes;
        XGetWindowAttributes(display_, window_, &attributes);
        XImage* image = XGetImage(display_, window_, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (!image) return 0;
        int near = 0, all = 0;
        for (int y = 0; y < attributes.height; y += 4)
            for (int x = 0; x < attributes.width; x += 4) {
                ++all;
                near += Near(static_cast<long>(XGetPixel(image, x, y) & 0xFFFFFF), rgb, tolerance);
            }
        XDestroyImage(image);
        return all ? static_cast<double>(near) / all : 0;
    }
    // A fingerprint of what the window shows (every fourth pixel of every fourth row), or nothing
    // when the window cannot be read: equal fingerprints mean an unchanged picture.
    std::optional<std::uint64_t> Fingerprint() {
        if (!window_ && !Find()) return std::nullopt;
        XWindowAttributes attributes;
        XGetWindowAttributes(display_, window_, &attributes);
        XImage* image = XGetImage(display_, window_, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (!image) return std::nullopt;
        std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
        for (int y = 0; y < attributes.height; y += 4)
            for (int x = 0; x < attributes.width; x += 4) {
                hash ^= XGetPixel(image, x, y) & 0xFFFFFF;
                hash *= 1099511628211ull;
            }
        XDestroyImage(image);
        return hash;
    }
    // What the window manager's close button sends.
    void Close() {
        if (!window_ && !Find()) return;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window_;
        event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window_, False, NoEventMask, &event);
        XFlush(display_);
    }

private:
    Window Search(Window at, const char* title) {
        char* name = nullptr;
        if (XFetchName(display_, at, &name) && name) {
            const bool match = std::string(name) == title;
            XFree(name);
            if (match) return at;
        }
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(display_, at, &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !found; ++i) found = Search(children[i], title);
            if (children) XFree(children);
        }
        return found;
    }
    ::Display* display_;
    Window window_ = 0;
};

}  // namespace TestSupport
