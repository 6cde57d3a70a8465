#pragma once

namespace widgets {

struct LockStates {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

// The keyboard's lock lights as the X server knows them; all off where there is no X server.
LockStates ReadLockStates();

} // namespace widgets
