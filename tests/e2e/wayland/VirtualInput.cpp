// A pointer and a keyboard for the real-window tests on Wayland, where a headless compositor has
// no input devices of its own: reads one command a line from standard input, sends it through the
// compositor's virtual-pointer and virtual-keyboard protocols, and answers "ok" once the
// compositor has taken it, or "error: WHY". Buttons and keys stay held between commands, as on a
// real desk.
//
//   move X Y           the pointer to (X, Y) of the output
//   down B | up B      press or release button B (1 left, 2 middle, 3 right)
//   click B            both
//   key COMBO...       each combination pressed and released, as "ctrl+s", "Return", "KP_8"
//   keydown NAME | keyup NAME
//   type TEXT          each character of the rest of the line typed
#include "virtual-keyboard-client.h"
#include "virtual-pointer-client.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Turns text commands into Wayland input requests and answers each one. main binds the seat, the
// output and the two device managers in a first roundtrip, learns the output's size in a second,
// then gives each input line to Desk::Run. Desk sends pointer requests itself and leaves keys to
// Keyboard, which finds them in its own keymap and tracks what is held. Requests are merely queued
// until the roundtrip after each command, so the answer has to follow it. A command that throws is
// answered with its reason, and the loop goes on.
std::uint32_t NowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // 3 s and 250000000 ns give 3250. The cast keeps the low 32 bits, so the value wraps after
    // about 49.7 days; the clock is monotonic, so setting the system time does not disturb it.
    return static_cast<std::uint32_t>(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

// Filled in by the listener callbacks, which get its address as their data pointer. A pointer
// still null after the first roundtrip means that the compositor does not offer that interface.
struct Globals
{
    wl_seat* seat = nullptr;
    wl_output* output = nullptr;
    zwlr_virtual_pointer_manager_v1* pointers = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboards = nullptr;
    std::uint32_t width = 0; // the output's current mode
    std::uint32_t height = 0;
};

// Runs once for each interface the compositor announces. The first seat and the first output are
// kept. Everything is bound at version 1, which limits the events that can arrive to those of that
// version.
void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t)
{
    auto& g = *static_cast<Globals*>(data);
    const auto is = [&](const wl_interface& i) { return std::strcmp(interface, i.name) == 0; };
    if (is(wl_seat_interface) && !g.seat)
        g.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (is(wl_output_interface) && !g.output)
        g.output =
            static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
    else if (is(zwlr_virtual_pointer_manager_v1_interface))
        g.pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    else if (is(zwp_virtual_keyboard_manager_v1_interface))
        g.keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
}

// Removals are ignored, but the slot needs a function: libwayland aborts when an event meets a
// null listener entry.
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener RegistryListener{OnGlobal, OnGlobalRemove};

void OnGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                std::int32_t, const char*, const char*, std::int32_t)
{}

// An output may list several modes; the flag picks the one in use. A later mode change is
// delivered during a command's roundtrip and moves the limits that Desk::Move checks.
void OnMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
            std::int32_t)
{
    auto& g = *static_cast<Globals*>(data);
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        g.width = static_cast<std::uint32_t>(width);
        g.height = static_cast<std::uint32_t>(height);
    }
}

// The four null entries belong to events added after version 1 of wl_output. Binding a higher
// version in OnGlobal would require real functions here.
const wl_output_listener OutputListener{OnGeometry, OnMode, nullptr, nullptr, nullptr, nullptr};

// The keyboard: a US layout of our own, whose keymap the compositor is given, and our own copy of
// its state, so that the modifiers sent always match the keys held.
class Keyboard
{
public:
    Keyboard(zwp_virtual_keyboard_manager_v1* manager, wl_seat* seat)
        : context(xkb_context_new(XKB_CONTEXT_NO_FLAGS)),
          device(zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, seat))
    {
        const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
        // A failed context leads to a null keymap, so the one check below covers both failures.
        keymap = context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS)
                         : nullptr;
        if (!keymap)
            throw std::runtime_error("cannot compile a US keymap (is xkb-data installed?)");
        state = xkb_state_new(keymap);
        // The protocol demands a keymap before the first key or modifier request, so it is sent
        // while the keyboard is being built.
        SendKeymap();
    }

    // The key stays down in the state, so a modifier pressed here also counts for later keys until
    // Release. An unknown name throws in Find, before anything is sent.
    void Press(const std::string& name) { Key(Find(ModifierKey(name)), true); }
    void Release(const std::string& name) { Key(Find(ModifierKey(name)), false); }

    // "ctrl+shift+t": the parts pressed in order, then released in reverse.
    void Combination(const std::string& combo)
    {
        // All parts are looked up before the first key goes down. An unknown name at the end of
        // "ctrl+nosuchkey" therefore throws without leaving Control_L held.
        std::vector<Stroke> strokes;
        std::stringstream parts(combo);
        // "+" is always the separator, so the plus key has to be given by its keysym name, "plus".
        for (std::string part; std::getline(parts, part, '+');)
            strokes.push_back(Find(ModifierKey(part)));
        for (const Stroke& s : strokes)
            Key(s, true);
        for (auto s = strokes.rbegin(); s != strokes.rend(); ++s)
            Key(*s, false);
    }

    // Each byte is taken as a code point of its own, so the text has to be ASCII. Keys go out as
    // they are found: when a character has no key, those before it have already been typed.
    void Type(const std::string& text)
    {
        for (unsigned char c : text) {
            const xkb_keysym_t sym = xkb_utf32_to_keysym(c);
            const Stroke s = FindSym(sym, std::string(1, static_cast<char>(c)));
            Key(s, true);
            Key(s, false);
        }
    }

private:
    struct Stroke
    {
        xkb_keycode_t code;
        xkb_mod_mask_t mods; // what the key needs held to give the symbol
    };

    // Short names stand for the left-hand keys and are matched in lower case only. Other names
    // pass through unchanged as keysym names.
    static std::string ModifierKey(const std::string& part)
    {
        if (part == "ctrl" || part == "control")
            return "Control_L";
        if (part == "alt")
            return "Alt_L";
        if (part == "shift")
            return "Shift_L";
        if (part == "super")
            return "Super_L";
        return part;
    }

    Stroke Find(const std::string& name) const
    {
        // The exact spelling goes first because case matters: "a" and "A" are different keysyms.
        // The looser lookup is only a fallback, which lets "return" find Return.
        xkb_keysym_t sym = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
        if (sym == XKB_KEY_NoSymbol)
            sym = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_CASE_INSENSITIVE);
        return FindSym(sym, name);
    }

    // The first key and level of the layout that give the symbol.
    Stroke FindSym(xkb_keysym_t sym, const std::string& name) const
    {
        if (sym != XKB_KEY_NoSymbol) {
            const xkb_keycode_t last = xkb_keymap_max_keycode(keymap);
            for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= last; ++code) {
                const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap, code, 0);
                for (xkb_level_index_t level = 0; level < levels; ++level) {
                    const xkb_keysym_t* syms = nullptr;
                    const int n = xkb_keymap_key_get_syms_by_level(keymap, code, 0, level, &syms);
                    // A level that gives no symbol or several at once is passed over. Lower
                    // keycodes, and lower levels of the same key, win when a symbol appears more
                    // than once.
                    if (n == 1 && syms[0] == sym)
                        return Stroke{code, ModsForLevel(code, level)};
                }
            }
        }
        throw std::runtime_error("no key gives \"" + name + "\"");
    }

    // Several modifier combinations may reach one level; the first is enough. Zero means that the
    // key gives the symbol unmodified.
    xkb_mod_mask_t ModsForLevel(xkb_keycode_t code, xkb_level_index_t level) const
    {
        xkb_mod_mask_t masks[4] = {};
        const std::size_t n = xkb_keymap_key_get_mods_for_level(keymap, code, 0, level, masks, 4);
        return n > 0 ? masks[0] : 0;
    }

    void Key(const Stroke& s, bool down)
    {
        // XKB keycodes are 8 above the evdev ones: the A key is 38 in the keymap and 30 in the
        // request. The state below still needs the XKB number.
        const std::uint32_t code = s.code - 8; // evdev numbers
        if (down) {
            // The state changes first, so that pressing Control_L already reports Control. The
            // modifiers then precede the key, because a client interprets a key with the modifiers
            // it last received: "A" is Shift, then key 30.
            xkb_state_update_key(state, s.code, XKB_KEY_DOWN);
            // A symbol on a higher level is typed with its modifiers held for that key alone.
            SendModifiers(s.mods);
            zwp_virtual_keyboard_v1_key(device, NowMs(), code, WL_KEYBOARD_KEY_STATE_PRESSED);
        } else {
            // The key goes up while its extra modifiers still apply; only then are they reset to
            // those of the keys really held.
            zwp_virtual_keyboard_v1_key(device, NowMs(), code, WL_KEYBOARD_KEY_STATE_RELEASED);
            xkb_state_update_key(state, s.code, XKB_KEY_UP);
            SendModifiers(0);
        }
    }

    // The extra bits join the depressed set in this request alone and never enter the state, so
    // the next call drops them. With Control (4) held and Shift (1) needed, 5 is sent.
    void SendModifiers(xkb_mod_mask_t extra)
    {
        zwp_virtual_keyboard_v1_modifiers(
            device, xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED) | extra,
            xkb_state_serialize_mods(state, XKB_STATE_MODS_LATCHED),
            xkb_state_serialize_mods(state, XKB_STATE_MODS_LOCKED),
            xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE));
    }

    void SendKeymap()
    {
        char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
        // The size counts the terminating zero, which is part of the keymap text in this format.
        const std::size_t size = std::strlen(text) + 1;
        const int fd = memfd_create("keymap", MFD_CLOEXEC);
        const bool written = fd >= 0 && write(fd, text, size) == static_cast<ssize_t>(size);
        std::free(text);
        if (!written)
            throw std::runtime_error(std::string("cannot hand over the keymap: ") +
                                     std::strerror(errno));
        zwp_virtual_keyboard_v1_keymap(device, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                       static_cast<std::uint32_t>(size));
        // libwayland duplicates the descriptor when it queues the request, so ours can be closed
        // before the request is flushed.
        close(fd);
    }

    xkb_context* context;
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;
    zwp_virtual_keyboard_v1* device;
};

// Zero is refused too, and that is what Run passes when the number is missing. Button calls this
// while building its arguments, so a bad number sends nothing.
std::uint32_t ButtonCode(int button)
{
    switch (button) {
    case 1:
        return BTN_LEFT;
    case 2:
        return BTN_MIDDLE;
    case 3:
        return BTN_RIGHT;
    }
    throw std::runtime_error("button " + std::to_string(button) + " is not 1, 2 or 3");
}

// The constructor uses the managers and the seat unchecked, so main must have found them. The
// globals are held by reference and must outlive the desk.
class Desk
{
public:
    Desk(Globals& g)
        : globals(g),
          pointer(zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g.pointers, g.seat)),
          keyboard(g.keyboards, g.seat)
    {}

    void Run(const std::string& line)
    {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "move") {
            // A coordinate that is missing stays -1, which Move refuses.
            long x = -1, y = -1;
            words >> x >> y;
            Move(x, y);
        } else if (command == "down" || command == "up" || command == "click") {
            int b = 0;
            words >> b;
            // "click" passes both tests and so presses, then releases; "down" stops after the
            // first and "up" skips it.
            if (command != "up")
                Button(b, true);
            if (command != "down")
                Button(b, false);
        } else if (command == "key") {
            for (std::string combo; words >> combo;)
                keyboard.Combination(combo);
        } else if (command == "keydown" || command == "keyup") {
            std::string name;
            words >> name;
            command == "keydown" ? keyboard.Press(name) : keyboard.Release(name);
        } else if (command == "type") {
            // Cutting after "type " instead of reading words keeps the spaces: "type  a" with two
            // spaces types a space and an a.
            keyboard.Type(line.size() > 5 ? line.substr(5) : "");
        } else {
            throw std::runtime_error("unknown command \"" + command + "\"");
        }
    }

private:
    void Move(long x, long y)
    {
        // On a 1280 x 720 output the last point is (1279, 719). A size never reported stays 0 x 0
        // and refuses every point.
        if (x < 0 || y < 0 || x >= globals.width || y >= globals.height)
            throw std::runtime_error("the point is not on the " + std::to_string(globals.width) +
                                     " x " + std::to_string(globals.height) + " output");
        // Passing the output's own size as the extent makes one unit one pixel.
        zwlr_virtual_pointer_v1_motion_absolute(pointer, NowMs(), static_cast<std::uint32_t>(x),
                                                static_cast<std::uint32_t>(y), globals.width,
                                                globals.height);
        // The frame marks the end of a group of pointer events that belong together.
        zwlr_virtual_pointer_v1_frame(pointer);
    }

    void Button(int b, bool down)
    {
        zwlr_virtual_pointer_v1_button(pointer, NowMs(), ButtonCode(b),
                                       down ? WL_POINTER_BUTTON_STATE_PRESSED
                                            : WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(pointer);
    }

    Globals& globals;
    zwlr_virtual_pointer_v1* pointer;
    Keyboard keyboard;
};

} // namespace

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::cerr << "virtual-input: cannot connect to the Wayland display: "
                  << std::strerror(errno) << "\n";
        return 1;
    }
    Globals globals;
    wl_registry_add_listener(wl_display_get_registry(display), &RegistryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.seat || !globals.output || !globals.pointers || !globals.keyboards) {
        std::cerr << "virtual-input: the compositor lacks a seat, an output or the virtual "
                     "pointer and keyboard protocols\n";
        return 1;
    }
    // The output was bound during the first roundtrip; its mode event reaches this listener in the
    // next one, before any move is checked.
    wl_output_add_listener(globals.output, &OutputListener, &globals);
    wl_display_roundtrip(display);
    try {
        Desk desk(globals);
        for (std::string line; std::getline(std::cin, line);) {
            // The inner handler keeps the program running after a bad command. The outer one is
            // for a keyboard that could not be set up, which ends it.
            try {
                desk.Run(line);
                if (wl_display_roundtrip(display) < 0)
                    throw std::runtime_error("the compositor closed the connection");
                // endl flushes, so a caller waiting for the answer on a pipe gets it at once.
                std::cout << "ok" << std::endl;
            } catch (const std::runtime_error& e) {
                std::cout << "error: " << e.what() << std::endl;
            }
        }
    } catch (const std::runtime_error& e) {
        std::cerr << "virtual-input: " << e.what() << "\n";
        return 1;
    }
    wl_display_disconnect(display);
    return 0;
}
