#pragma once
// WaitCursor: the hourglass pointer for the lifetime of a scope. Leaving the
// scope by any way (the end, an error answered Cancel) sets it back.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    // Sets the normal pointer whatever scopes set before.
    static void normal();
};
