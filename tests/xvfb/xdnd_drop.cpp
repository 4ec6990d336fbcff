// Drops one file onto an X window the way a file manager does, by the XDND protocol (version 5):
// enter, position in the window's middle, drop, then the selection handed over as text/uri-list,
// until the target says it has finished.
//
//   xdnd_drop WINDOW_ID PATH     exit 0 when the target took the drop, 1 otherwise
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/select.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr long XdndVersion = 5;

// Interning with False creates an atom the server does not have yet, so no member is None merely
// because no program has used XDND in this session.
struct Atoms {
    explicit Atoms(Display* d)
        : aware(XInternAtom(d, "XdndAware", False)),
          enter(XInternAtom(d, "XdndEnter", False)),
          position(XInternAtom(d, "XdndPosition", False)),
          status(XInternAtom(d, "XdndStatus", False)),
          drop(XInternAtom(d, "XdndDrop", False)),
          finished(XInternAtom(d, "XdndFinished", False)),
          selection(XInternAtom(d, "XdndSelection", False)),
          copy(XInternAtom(d, "XdndActionCopy", False)),
          uriList(XInternAtom(d, "text/uri-list", False)) {}
    Atom aware, enter, position, status, drop, finished, selection, copy, uriList;
};

// file:// and the path with every byte outside the unreserved set as %XX.
std::string FileUri(const std::string& path) {
    std::string uri = "file://";
    // The byte must be unsigned: a negative char would be widened and print as FFFFFFC3 instead of
    // C3. A space becomes %20, and the UTF-8 bytes C3 A9 become %C3%A9.
    for (unsigned char c : path) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                     c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            // Room for the percent sign, two digits and the closing NUL.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    // Each line of a text/uri-list ends in CR LF, the last one included.
    return uri + "\r\n";
}

// Format 32 means five longs in Xlib, whatever the size of a long. With an empty event mask the
// server delivers the message to the client that created the window.
void Send(Display* d, Window target, Atom type, long l0, long l1, long l2, long l3, long l4) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = d;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(d, target, False, NoEventMask, &event);
    XFlush(d);
}

// The next event, or false after `ms` without one.
bool NextEvent(Display* d, XEvent& event, int ms) {
    // The deadline is fixed once, so waking up without a complete event does not extend the wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // XPending comes before select because Xlib may already have read events into its own queue,
    // where the socket would no longer show them.
    while (!XPending(d)) {
        auto left = std::chrono::duration_cast<std::chrono::microseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        int fd = ConnectionNumber(d);
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fd, &set);
        timeval wait{static_cast<time_t>(left.count() / 1000000), static_cast<suseconds_t>(left.count() % 1000000)};
        // The result is not needed: after data, a timeout or a signal alike, the loop asks
        // XPending again and then looks at the deadline.
        select(fd + 1, &set, nullptr, nullptr, &wait);
    }
    XNextEvent(d, &event);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: xdnd_drop WINDOW_ID PATH\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "xdnd_drop: no display\n");
        return 1;
    }
    // Base 0 accepts the ID in decimal or as 0x hexadecimal.
    const Window target = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    const std::string uri = FileUri(argv[2]);
    Atoms atoms(d);

    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    // A window that takes drops announces it by this property. When the property is absent the
    // call still succeeds but count is 0, so both have to be checked.
    if (XGetWindowProperty(d, target, atoms.aware, 0, 1, False, AnyPropertyType, &type, &format, &count, &after,
                           &value) != Success ||
        count == 0) {
        std::fprintf(stderr, "xdnd_drop: window %s takes no drops\n", argv[1]);
        return 1;
    }
    XFree(value);

    const Window root = DefaultRootWindow(d);
    // This window is never mapped. It is the address for the target's replies and the owner of the
    // selection; client messages and selection requests arrive without selecting any event mask.
    const Window source = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
    // Ownership is taken before the first message, so that a target which asks for the data early
    // finds an owner.
    XSetSelectionOwner(d, atoms.selection, source, CurrentTime);
    XWindowAttributes attributes;
    XGetWindowAttributes(d, target, &attributes);
    int x = 0, y = 0;
    Window child;
    // The position message carries root window coordinates, so the middle of the target is
    // translated first.
    XTranslateCoordinates(d, target, root, attributes.width / 2, attributes.height / 2, &x, &y, &child);

    // The version sits in the top byte, 5 << 24 = 0x05000000. Bit 0 stays clear, which says that
    // the types offered all fit in the three slots that follow.
    Send(d, target, atoms.enter, static_cast<long>(source), XdndVersion << 24, static_cast<long>(atoms.uriList), None,
         None);
    // Both coordinates share one long, x in the upper 16 bits and y in the lower: (300, 200)
    // becomes 0x012C00C8.
    Send(d, target, atoms.position, static_cast<long>(source), 0, (static_cast<long>(x) << 16) | y, CurrentTime,
         static_cast<long>(atoms.copy));
    bool dropped = false;
    XEvent event;
    // The ten seconds apply to each wait, not to the whole exchange. Requests for the data are
    // answered both before and after the drop, and the dropped flag keeps a second status message
    // from sending a second drop.
    while (NextEvent(d, event, 10000)) {
        if (event.type == ClientMessage && event.xclient.message_type == atoms.status && !dropped) {
            // Bit 0 of the status says whether the target would accept a drop at this point.
            if (!(event.xclient.data.l[1] & 1)) {
                std::fprintf(stderr, "xdnd_drop: the window refuses the drop\n");
                return 1;
            }
            Send(d, target, atoms.drop, static_cast<long>(source), 0, CurrentTime, 0, 0);
            dropped = true;
        } else if (event.type == SelectionRequest) {
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.display = d;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.time = request.time;
            // None tells the requestor that the conversion was refused. It is replaced only for
            // text/uri-list, once the data has been stored on the requestor's window; the
            // notification must come after that, as it is the cue to read the property.
            reply.xselection.property = None;
            if (request.target == atoms.uriList) {
                XChangeProperty(d, request.requestor, request.property, atoms.uriList, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(uri.data()), static_cast<int>(uri.size()));
                reply.xselection.property = request.property;
            }
            XSendEvent(d, request.requestor, False, NoEventMask, &reply);
            XFlush(d);
        } else if (event.type == ClientMessage && event.xclient.message_type == atoms.finished) {
            // The connection stays open until this message, because the target fetches the path
            // from this client and closing earlier would take the selection away.
            XCloseDisplay(d);
            return 0;
        }
    }
    std::fprintf(stderr, "xdnd_drop: no answer from the window (%s)\n", dropped ? "after the drop" : "no status");
    return 1;
}
