#pragma once
// EventWait: the program's fixed pauses. The window keeps painting while it
// waits, but keystrokes and mouse clicks wait until the pause is over, as
// they would during a plain sleep.
class EventWait {
public:
    static void pause(int milliseconds);
    // Lets pending window events run once.
    static void doEvents();
};
