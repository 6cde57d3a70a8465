#include "widgets/LockStates.h"

#include <QGuiApplication>

// Kept apart from every other Qt code: X11's headers define macros (KeyRelease, None...) that clash with Qt.
#ifdef ZTQ_HAVE_X11
#include <X11/XKBlib.h>

namespace widgets {

#endif

LockStates ReadLockStates() {
    LockStates s;
#ifdef ZTQ_HAVE_X11
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return s;
    auto* app = qGuiApp;
    if (auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        unsigned int state = 0;
        Display* display = x11->display();
        if (display && XkbGetIndicatorState(display, XkbUseCoreKbd, &state) == Success) {
            s.caps = state & 0x1;
            s.num = state & 0x2;
            s.scroll = state & 0x4;
        }
    }
#endif
    return s;
}

} // namespace widgets
