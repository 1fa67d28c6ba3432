#pragma once
// Lets the events that are waiting run, from inside a long step on the program's one thread:
// the progress display's way of keeping the windows alive and Cancel pressable.
namespace tranzo {

class EventPump {
public:
    virtual void drain() = 0;
    // Shows what has just changed at once, before the thread is held again; no input runs.
    virtual void paintNow() {}

protected:
    ~EventPump() = default;
};

}  // namespace tranzo
